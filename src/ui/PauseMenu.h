// The pause menu: opened by the pause button of the play screen and by the back key (Esc on the
// desktop; the window also opens it when it is minimised). While it is open the world is frozen (time,
// customers and machines stand still; only the menu takes taps). It resumes, shows the first-day
// guide again, starts the game over after a confirmation, and on the desktop quits.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/AudioSettings.h"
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
    /// A volume of the settings file with its - and + buttons.
    struct VolumeRow {
        platform::AudioBus bus = platform::AudioBus::Sound;
        platform::Ref<platform::Slider> bar;
        platform::Ref<platform::Text> value;
        platform::Ref<platform::Button> minus, plus;
    };
    std::vector<VolumeRow> volumeRows;
    static constexpr int kVolumeStep = 10;
    /// Where the player's files come and go (platform::FileTransfer): the export and import buttons
    /// and the lines that tell what they did (top first).
    platform::Ref<platform::GameObject> exportButton, importButton;
    std::vector<platform::Ref<platform::Text>> messageLines;
    /// The messages; "{file}" stands for the file's name.
    std::string exportedFormat = "The save was downloaded as {file}.";
    std::string nothingToExport = "There is no save to export yet.";
    std::string importFailedFormat = "{file} is not a save of this game: nothing was changed.";

    /// Answers the world's back key while the object lives.
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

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
    /// Changes a volume of the settings by `delta` (kept within 0 to 100), shows it and lets it be
    /// heard (the button's click sounds at the new sound volume).
    void ChangeVolume(platform::AudioBus bus, int delta);
    /// Shows the stored volumes on their rows.
    void ShowVolumes();
    /// Hands the player the save as "<name>.dat", the file the desktop game reads.
    void ExportSave();
    /// Asks the player for a save file (TakeImport has the answer).
    void ImportSave();
    /// A file the player picked: one the game's loader reads becomes the save and the game goes on
    /// from it; anything else changes nothing and the menu says so.
    void TakeImport(const std::string& name, std::span<const uint8_t> bytes);
    void ShowMessage(const std::string& text);

    std::string TypeName() const override { return "PauseMenu"; }
};
