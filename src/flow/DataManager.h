// The save file's manager: tells a first launch from a later one, reads the save once per start of
// the play scene (handing each manager its record and returning the balance), and writes it on
// quit, pause, resume, focus loss, after each serve, before the next-day reload and on the first
// launch. Files are written safely and read with recovery from the backup (see save::SaveFileStore).
//
// Nothing is lost:
// - Until this scene's load has run, its managers hold the starting state, not the player's: a save
//   then writes the data last loaded or saved in this run (the scene before the next-day reload),
//   or nothing at all.
// - A new game starts only when neither the save nor its backup can be read, or by the developer wipe.
// - The balance saved includes the pay still flying as money decks (it lands on the balance after
//   the save, so nothing is counted twice).
// - A failing save is remembered for the run: SaveFailed(), FirstSaveFailure() and
//   SaveFailureNotice() tell the runner (exit status, report) and the player.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/GameData.h"
#include "core/MonoSingleton.h"
#include "core/save/SaveFileStore.h"
#include "core/CustomerManagerData.h"
#include "core/IngredientData.h"
#include "platform/Hook.h"

class DataManager : public MonoSingleton<DataManager> {
public:
    static constexpr const char* kClassName = "DataManager";
    static inline const std::string KEY_FIRST_LAUNCH = "key_firstLaunch";

    std::string fileName = "loc_gd_v2";  // base name of the save file in the data folder
    std::optional<std::vector<RecipeData>> recipeDataList;          // reused buffer; the loaded list after a load
    std::optional<std::vector<IngredientData>> ingredientDataList;  // reused buffer; the loaded list after a load
    std::optional<GameplayManagerData> gameplayManagerData;         // not used
    float currentMoneyMultiplier = 0;  // not used by the game
    float currentGameExperience = 0;   // not used by the game
    bool firstLaunch = false;          // "key_firstLaunch" was 0 or missing at creation
    bool isBusy = false;               // a save is being written
    bool loaded = false;               // the load (or the first-launch save) completed in this scene

    // ---- the records of the money, the shelf and the customers, filled by the scene wiring ----
    /// The balance (MoneyManager.currentMoney).
    platform::Hook<float()> currentMoney;
    /// What the money decks in flight and the rewards waiting to spawn will still add to the balance.
    platform::Hook<float()> moneyInFlight;
    /// One record per catalogue ingredient, catalogue order.
    platform::Hook<std::vector<IngredientData>()> ingredientRecords;
    /// Hands the loaded ingredient records to the shelf's catalogue.
    platform::Hook<void(const std::vector<IngredientData>&)> loadIngredients;
    /// The customers' record; nullopt when there are no customers.
    platform::Hook<std::optional<CustomerManagerData>()> customerRecord;
    /// Hands the loaded customers' record to the customers.
    platform::Hook<void(const CustomerManagerData&)> loadCustomers;

    void Init() override;
    /// Creation step: reads the first-launch key.
    void Awake() override;
    /// Quit step: saves.
    void OnApplicationQuit() override { Save(); }
    /// Paused or resumed: saves once this scene's load has run.
    void OnApplicationPause(bool /*pause*/) override {
        if (loaded) Save();
    }
    /// Focus lost: saves once this scene's load has run.
    void OnApplicationFocus(bool focus) override {
        if (loaded && !focus) Save();
    }

    /// Reads the save (or writes the starting state on a first launch) and returns the balance.
    float LoadDataAndGetCurrentMoney();
    /// Writes the save at once; skipped while another save is being written. Before this scene's load
    /// it writes the last data loaded or saved in this run, or nothing.
    void Save();
    void SaveRecipes();
    /// The player's start over: the save file becomes "<name>.dat.old" (replacing an older one),
    /// the backup is removed and nothing more is saved from this scene, so the next load writes the
    /// starting state. False (logged, the files as they were) when the save cannot be put aside.
    [[nodiscard]] bool DeleteSaveForStartOver();
    void SaveIngredients();
    /// The save as a file of its own (the bytes of "<name>.dat"), saved from the scene as it stands
    /// first; empty when there is nothing to save yet.
    std::vector<uint8_t> ExportSave();
    /// Whether the game's own loader reads `bytes` as a save; `error` says why not.
    static bool ReadsAsSave(std::span<const uint8_t> bytes, std::string& error);
    /// The player's import: `bytes` that read as a save become the save, the one they replace is kept
    /// as "<name>.dat.old" (as a start over keeps it) and nothing more is saved from this scene, so
    /// the next load reads the import. False with `error` when they are no save or cannot be
    /// written: then nothing was changed, or (a failed write) the old save waits as "<name>.dat.old".
    [[nodiscard]] bool ImportSave(std::span<const uint8_t> bytes, std::string& error);

    float GetCurrentExperience() const { return currentGameExperience; }
    float AddGameExperience(float exp) { return currentGameExperience += exp; }
    void UpdateMoneyMultiplier(float multiplier) { currentMoneyMultiplier = multiplier; }

    /// The data folder + "/" + fileName + ".dat".
    std::string SavePath() const;
    /// What the last load found (status, problem, files moved aside).
    const save::LoadReport& lastLoadReport() const { return lastLoad_; }
    /// A short notice for the player when the last load lost progress or used the backup, else "".
    std::string PlayerNotice() const;

    /// True once any save of this run (this World) failed; it stays true whatever came later.
    static bool SaveFailed();
    /// Why the first failing save of this run failed (the file and the system's reason), else "".
    static const std::string& FirstSaveFailure();
    /// The player's notice while the latest save failed: that saving failed, why, and that the game
    /// goes on; "" once a save succeeds again (SaveFailed() stays true for the run's exit status).
    static std::string SaveFailureNotice();

    std::string TypeName() const override { return kClassName; }

private:
    /// Repairs the loaded numbers that are out of range (in `data` too), then hands out the records.
    void ApplyLoaded(GameData& data);
    /// Stores the level index (day + 1) when the stored settings have none.
    void RebuildLevelIndex(int32_t day);
    void StartOver();
    /// The save of the scene's managers as it stands, the pay in flight included.
    GameData Snapshot();
    void Write(const GameData& data);
    save::LoadReport lastLoad_;
};
