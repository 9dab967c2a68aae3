// The pause menu: opened by the pause button of the play screen, by the back key (Esc on the
// desktop) and when the game goes to the background. While it is open the world is frozen (time,
// customers and machines stand still; only the menu takes taps). It resumes, shows the first-day
// guide again, starts the game over after a confirmation, and on the desktop quits.
#pragma once
#include "platform/Component.h"
#include "platform/Hook.h"
#include "platform/Object.h"
#include "platform/Ui.h"

class PauseMenu : public platform::Component {
public:
    platform::Ref<platform::GameObject> panel;        // the menu, over everything
    platform::Ref<platform::GameObject> confirmPanel;  // "start over?" inside it
    /// Shows the guide's gestures again; filled by the scene wiring (unfilled: nothing happens).
    platform::Hook<void()> showGuideAgain;

    /// Answers the world's back key while the object lives.
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    /// Going to the background opens the menu, so the game waits for the player's return.
    void OnApplicationPause(bool paused) override {
        if (paused) Open();
    }

    bool isOpen() const { return panel && panel->activeSelf(); }
    void Open();
    /// Closes the menu (and its confirmation) and thaws the world.
    void Resume();
    /// The back key: closes the confirmation, else closes the menu, else opens it.
    void Back();
    void ShowGuideAgain();
    /// Asks to confirm the start over.
    void AskToStartOver();
    void CancelStartOver();
    /// Starts over: the save begins again from the starting state (see GameManager::StartOver).
    void ConfirmStartOver();
    /// Ends the game (the quit step saves).
    void Quit();

    std::string TypeName() const override { return "PauseMenu"; }
};
