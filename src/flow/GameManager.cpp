// The day's flow.
#include "flow/GameManager.h"

#include <algorithm>

#include "flow/DataManager.h"
#include "flow/GameplayManager.h"
#include "flow/SessionManager.h"
#include "core/TextResources.h"
#include "platform/Audio.h"
#include "platform/Log.h"

// Drives one play scene through a day: it starts in the menu, runs the day, ends it as lost or
// finished, and reloads the scene for the next day, a start over or an imported save. The game
// state guards the transitions, so an ending counts only while a day is running. What must survive
// a reload travels through the stored settings (the level index and the from-next flag) and
// through DataManager's save, so both are brought up to date before the new scene loads.
void GameManager::Init() {
    persistOnSceneLoad = false;
    MonoSingleton<GameManager>::Init();
}

void GameManager::Awake() {
    auto& settings = platform::World::Current().settings();
    // The wipe comes before the level is read, so the read below falls back to its default of 1.
    if (deleteData) {
        settings.DeleteAll();
        platform::Log::Debug("Stored settings wiped (developer switch)");
    }
    currentLevel = settings.GetInt(TextResources::KEY_GAME_LEVEL, 1);
    // The index follows the day (day + 1), so it has the day's bounds.
    if (currentLevel < 1 || currentLevel > kMaxLevelIndex) {
        platform::Log::Warning("Stored settings: " + TextResources::KEY_GAME_LEVEL + " " + std::to_string(currentLevel) +
                               " is out of range (1 to " + std::to_string(kMaxLevelIndex) + "); " +
                               (currentLevel < 1 ? "1" : std::to_string(kMaxLevelIndex)) + " is used");
        // Clamped after the warning, so the log names the stored value: a stored 0 is reported as
        // 0 and played as 1. The setting itself is not rewritten here.
        currentLevel = std::clamp(currentLevel, 1, kMaxLevelIndex);
    }
}

void GameManager::Start() {
    platform::Audio::instance().StartMusic();  // once a run: the next day keeps the loop going
    platform::Log::Debug("Menu panel requested");
    TogglePanel(PanelType::Menu, true);
    auto& settings = platform::World::Current().settings();
    const int fromNext = settings.GetInt(KEY_IS_GAME_FROM_NEXT, -1);
    // The flag is used up as soon as it is read; left at 1, it would skip the wait at the menu on
    // later starts too.
    settings.SetInt(KEY_IS_GAME_FROM_NEXT, -1);
    if (fromNext == 1) {
        platform::Log::Debug("Next day requested by the previous scene: starting at once");
        StartGame();
    }
}

void GameManager::StartGame() {
    if (gameState == GameState::Started) return;
    gameState = GameState::Started;
    platform::Log::Debug("Day started (level " + std::to_string(currentLevel) + ")");
    if (startCustomers.filled())
        startCustomers();
    else
        platform::Log::Debug("Customers requested, but the scene has no customer manager");
    GameplayManager::instance()->OnStartGame();
    TogglePanel(PanelType::GamePlay, true);
    if (SessionManager* session = SessionManager::Existing()) session->LogGameStarted(currentLevel);
}

// Leaves the level index alone, in the member and in the settings, so a lost day does not advance
// the game.
void GameManager::GameOver() {
    if (gameState != GameState::Started) return;
    gameState = GameState::GameOver;
    platform::Log::Debug("Day lost (level " + std::to_string(currentLevel) + ")");
    TogglePanel(PanelType::GameOver, true);
    if (SessionManager* session = SessionManager::Existing())
        session->LogGameEnded(currentLevel, false, GameplayManager::instance()->customersServed);
}

void GameManager::GameFinished() {
    if (gameState != GameState::Started) return;
    gameState = GameState::GameFinished;
    platform::Audio::instance().PlayFlat(platform::Cue::DayFinished);
    GameplayManager* gameplay = GameplayManager::instance();
    gameplay->DayFinished();
    platform::Log::Debug("Day finished (level " + std::to_string(currentLevel) + ", " +
                         std::to_string(gameplay->customersServed) + " customers served)");
    TogglePanel(PanelType::GameFinished, true);
    // A finished day is a won day: it reports the Complete status.
    if (SessionManager* session = SessionManager::Existing())
        session->LogGameEnded(currentLevel, true, gameplay->customersServed);
    // Advanced only after the log and the session report, which need the day just played:
    // finishing level 3 reports 3 and stores 4. At kMaxLevelIndex the index stays put.
    currentLevel = std::min(currentLevel + 1, kMaxLevelIndex);
    platform::World::Current().settings().SetInt(TextResources::KEY_GAME_LEVEL, currentLevel);
}

// Does not raise the level itself: GameFinished has already stored the new index, and the next
// scene's Awake reads it.
void GameManager::PlayNextLevel() {
    auto& world = platform::World::Current();
    platform::Log::Debug("Next day requested: saving and reloading the play scene");
    world.settings().SetInt(KEY_IS_GAME_FROM_NEXT, 1);
    // Money still on its way is credited before its tasks die, so an early Next loses no pay.
    creditMoneyInFlight();
    world.scheduler().KillAll();
    // Must come before the load, because the new scene's managers get their records from this
    // save.
    DataManager::instance()->Save();
    world.LoadScene(mainSceneId);
}

void GameManager::StartOver() {
    auto& world = platform::World::Current();
    creditMoneyInFlight();  // its tasks die with the scene; the credit goes nowhere the save keeps
    world.scheduler().KillAll();
    // When the save cannot be put aside, the settings stay and no reload happens, so the level
    // index still matches the kept save.
    if (!DataManager::instance()->DeleteSaveForStartOver()) return;
    world.settings().DeleteKey(TextResources::KEY_GAME_LEVEL);
    // Without the flag, Start reads -1 and the new scene waits at the menu.
    world.settings().DeleteKey(KEY_IS_GAME_FROM_NEXT);
    platform::Log::Debug("Start over: reloading the play scene from the starting state");
    world.LoadScene(mainSceneId);
}

bool GameManager::ImportSave(std::span<const uint8_t> bytes, std::string& error) {
    // Checked first, so bytes that are no save leave the running tasks and the flying money
    // untouched.
    if (!DataManager::ReadsAsSave(bytes, error)) return false;
    auto& world = platform::World::Current();
    creditMoneyInFlight();  // kept in the save put aside
    world.scheduler().KillAll();
    if (!DataManager::instance()->ImportSave(bytes, error)) return false;
    // DataManager rebuilds the index from the imported day only when this key is missing: a saved
    // day of 4 gives level 5. A key left behind would keep the replaced game's level.
    world.settings().DeleteKey(TextResources::KEY_GAME_LEVEL);
    world.settings().DeleteKey(KEY_IS_GAME_FROM_NEXT);
    platform::Log::Debug("Import: reloading the play scene from the imported save");
    // Not at once: the import arrives between frames, from the pause menu that the load destroys.
    (void)world.LoadSceneAsync(mainSceneId);
    return true;
}

namespace {
const char* PanelName(PanelType p) {
    switch (p) {
        case PanelType::Menu: return "menu";
        case PanelType::GamePlay: return "play";
        case PanelType::GameOver: return "game over";
        case PanelType::GameFinished: return "day finished";
    }
    return "unknown";
}
}  // namespace

void GameManager::TogglePanel(PanelType panel, bool show) {
    platform::Log::Debug(std::string("Panel requested: ") + PanelName(panel) + (show ? " (shown)" : " (hidden)"));
    showPanel(panel, show);
}
