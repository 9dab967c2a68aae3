// The game flow of one day: the menu, the start of the day, its end (finished or lost), the stored
// level index, and the reload of the play scene for the next day with the hand-over that starts it
// at once. A play-scene manager with its own creation step: registered by the first use of
// instance(), never surviving a scene load.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <cstdint>
#include <string>

#include "core/GameplayManagerData.h"
#include "core/MonoSingleton.h"
#include "core/SharedTypes.h"
#include "platform/Hook.h"

class GameManager : public MonoSingleton<GameManager> {
public:
    static constexpr const char* kClassName = "GameManager";
    /// Stored-settings key of the hand-over across the next-day reload: 1 starts the day at once.
    static inline const std::string KEY_IS_GAME_FROM_NEXT = "Key_IsGameFromNext";

    GameState gameState = GameState::NotStarted;
    int32_t mainSceneId = 0;  // the scene PlayNextLevel loads (the scene set-up gives the play scene, 1)
    bool deleteData = false;  // developer switch: wipe every stored setting at creation
    int32_t currentLevel = 1; // the level index, read from the settings at creation
    /// The level index is the day number + 1.
    static constexpr int32_t kMaxLevelIndex = GameplayManagerData::kMaxDay + 1;

    // ---- calls up to the menus, the customers and the money, filled by the scene wiring ----
    /// Shows the panel of `panel` and hides the other three.
    platform::Hook<void(PanelType panel, bool show)> showPanel;
    /// Starts the day's customer spawning (unfilled: a debug line says the scene has no customers).
    platform::Hook<void()> startCustomers;
    /// Credits the money still on its way (decks in flight, rewards waiting).
    platform::Hook<void()> creditMoneyInFlight;

    void Init() override;
    /// Creation step: the developer wipe, then the level index.
    void Awake() override;
    /// First frame: the menu, then the hand-over check.
    void Start() override;

    void StartGame();
    void GameOver();
    /// Ends the day as finished; the progression event reports it as complete.
    void GameFinished();
    /// Saves and reloads the play scene; the next day starts at once. Allowed in any state.
    void PlayNextLevel();
    /// The player's start over: the save is put aside (DataManager::DeleteSaveForStartOver), the
    /// level index and the hand-over go, and the play scene reloads to its menu, where the starting
    /// state is written. Other settings (volumes, the guide) stay. Nothing happens when the save
    /// cannot be put aside.
    void StartOver();
    /// The player's import of a save file (DataManager::ImportSave): the level index and the
    /// hand-over go and the play scene reloads at the next frame to its menu, from the import. False
    /// with `error` (the game as it was) when the bytes are no save.
    [[nodiscard]] bool ImportSave(std::span<const uint8_t> bytes, std::string& error);

    std::string TypeName() const override { return kClassName; }

private:
    void TogglePanel(PanelType panel, bool show);
};
