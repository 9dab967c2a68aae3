// Reading and writing the save file.
#include "flow/DataManager.h"

#include <filesystem>

#include "flow/GameManager.h"
#include "flow/GameplayManager.h"
#include "core/TextResources.h"
#include "core/save/LoadedValues.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "recipes/RecipeManager.h"

namespace {

// A world without a data folder (tests, tools) keeps its save in memory, encoded as a file would
// be, for the rest of the run.
struct MemorySave {
    bool present = false;
    std::vector<std::uint8_t> bytes;
};

// What outlives the play scene (each day is a new scene with a new data manager) for one run.
struct RunRecord {
    MemorySave memory;
    std::optional<GameData> lastKnown;  // the data last loaded or saved: the player's progress
    bool saveFailed = false;            // any save of the run failed
    std::string firstFailure;
    bool latestFailed = false;          // the latest save failed
    std::string latestFailure;
};
RunRecord run;
const bool resetHook = (platform::World::AddRunResetHook([] { run = RunRecord{}; }), true);

bool HasDataFolder() { return !platform::World::Current().dataFolder().empty(); }

save::LoadReport LoadFromMemory() {
    save::LoadReport report;
    if (!run.memory.present) return report;  // NoSave
    if (run.memory.bytes.empty()) {
        report.status = save::LoadStatus::Empty;
        return report;
    }
    auto decoded = save::SaveCodec().Decode(run.memory.bytes);
    if (!decoded.ok()) {
        report.status = save::LoadStatus::Unreadable;
        report.problem = decoded.error().ToString();
        return report;
    }
    report.status = save::LoadStatus::Loaded;
    report.data = std::move(decoded->data);
    return report;
}

// The scene's recipe catalogue, or nullptr in a scene without one (no temporary catalogue is made).
RecipeManager* SceneRecipes() { return RecipeManager::Existing(); }

// True when a name is at `file`, whatever it is (a dangling link included).
bool NameExists(const std::filesystem::path& file) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(file, ec));
}

}  // namespace

void DataManager::Init() {
    persistOnSceneLoad = true;  // has no effect: the own creation step never marks the object
    MonoSingleton<DataManager>::Init();
}

void DataManager::Awake() {
    (void)resetHook;
    firstLaunch = platform::World::Current().settings().GetInt(KEY_FIRST_LAUNCH, 0) == 0;
}

std::string DataManager::SavePath() const {
    return platform::World::Current().dataFolder() + "/" + fileName + ".dat";
}

float DataManager::LoadDataAndGetCurrentMoney() {
    // The developer switch of the game flow starts over whatever the order of the creation steps.
    const GameManager* flow = platform::World::Current().FindObjectOfType<GameManager>();
    if (flow && flow->deleteData) {
        platform::Log::Debug("Developer wipe: the save starts over from the starting state");
        StartOver();
        return 0;
    }

    const bool onDisk = HasDataFolder();
    save::SaveFileStore store(SavePath());
    const bool anyFile = onDisk ? NameExists(store.savePath()) || NameExists(store.backupPath()) : run.memory.present;
    if (firstLaunch && !anyFile) {
        platform::Log::Debug("First launch: writing the starting state");
        StartOver();
        return 0;
    }

    // A new game starts only when neither the save nor its backup could be read.
    lastLoad_ = onDisk ? store.Load() : LoadFromMemory();
    if (!lastLoad_.data) {
        switch (lastLoad_.status) {
            case save::LoadStatus::NoSave:
                platform::Log::Debug("No save file: writing the starting state");
                break;
            case save::LoadStatus::Empty:
                platform::Log::Warning("The save " + SavePath() + " is empty and there is no backup: a new game starts");
                break;
            default:
                // The unreadable files were moved aside, so the new game's saves lose nothing.
                platform::Log::Error("The save " + SavePath() + " could not be read: " + lastLoad_.problem);
                break;
        }
        StartOver();
        return 0;
    }
    if (firstLaunch) {
        // The settings say first launch, but a save was read: the settings were lost (file missing
        // or corrupt), not the progress. Keep the save and put the key back.
        platform::Log::Warning("The stored settings were lost; the save file " + SavePath() +
                               " is kept and the first-launch key restored.");
        firstLaunch = false;
        platform::World::Current().settings().SetInt(KEY_FIRST_LAUNCH, 1);
    }
    ApplyLoaded(*lastLoad_.data);
    return lastLoad_.data->money;
}

void DataManager::ApplyLoaded(GameData& data) {
    for (const std::string& w : save::RepairLoadedValues(data, HasDataFolder() ? SavePath() : fileName + ".dat (kept in memory)")) {
        platform::Log::Warning("save: " + w);
        lastLoad_.warnings.push_back(w);
    }
    recipeDataList = data.recipData;
    ingredientDataList = data.ingredientData;
    if (recipeDataList)
        if (RecipeManager* recipes = SceneRecipes()) recipes->LoadRecipeManagerData(*recipeDataList);
    if (ingredientDataList) loadIngredients(*ingredientDataList);
    if (data.customerManagerData) loadCustomers(*data.customerManagerData);
    if (data.gameplayManagerData) {
        GameplayManager::instance()->LoadGameplayManagerData(*data.gameplayManagerData);
        RebuildLevelIndex(data.gameplayManagerData->currentDay);
    }
    loaded = true;
    run.lastKnown = data;
    platform::Log::Debug("Save loaded (" + std::string(save::ToString(lastLoad_.status)) + ")");
}

void DataManager::RebuildLevelIndex(int32_t day) {
    // Lost settings take the level index with them; the saved day tells it again.
    auto& settings = platform::World::Current().settings();
    if (settings.HasKey(TextResources::KEY_GAME_LEVEL)) return;
    const int32_t index = day + 1;
    settings.SetInt(TextResources::KEY_GAME_LEVEL, index);
    if (GameManager* flow = platform::World::Current().FindObjectOfType<GameManager>()) flow->currentLevel = index;
}

void DataManager::StartOver() {
    firstLaunch = false;
    platform::World::Current().settings().SetInt(KEY_FIRST_LAUNCH, 1);
    loaded = true;  // the scene's starting state is now the player's game
    Save();
}

bool DataManager::DeleteSaveForStartOver() {
    if (HasDataFolder()) {
        save::SaveFileStore store(SavePath());
        const std::filesystem::path old = SavePath() + ".old";
        std::error_code ec;
        if (NameExists(store.savePath())) {
            std::filesystem::rename(store.savePath(), old, ec);
            if (ec) {
                platform::Log::Error("Start over: the save " + SavePath() + " could not be kept as " + old.string() +
                                     " (" + ec.message() + "); nothing was changed");
                return false;
            }
        }
        std::filesystem::remove(store.backupPath(), ec);
        if (ec)
            platform::Log::Warning("Start over: the backup " + store.backupPath().string() + " could not be removed (" +
                                   ec.message() + ")");
    } else {
        run.memory = MemorySave{};
    }
    run.lastKnown.reset();
    loaded = false;  // from now on this scene's saves write nothing: its managers hold the old game
    return true;
}

std::vector<uint8_t> DataManager::ExportSave() {
    Save();
    if (!run.lastKnown) return {};
    return save::SaveCodec().Encode(*run.lastKnown);
}

bool DataManager::ReadsAsSave(std::span<const uint8_t> bytes, std::string& error) {
    if (bytes.empty()) {
        error = "the file is empty";
        return false;
    }
    if (bytes.size() > save::SaveFileStore::kMaxFileBytes) {
        error = "the file is larger than any save";
        return false;
    }
    const auto decoded = save::SaveCodec().Decode(bytes);
    if (!decoded.ok()) {
        error = decoded.error().ToString();
        return false;
    }
    return true;
}

bool DataManager::ImportSave(std::span<const uint8_t> bytes, std::string& error) {
    if (!ReadsAsSave(bytes, error)) return false;
    GameData data = save::SaveCodec().Decode(bytes).value().data;
    Save();  // the progress the import replaces, kept aside next
    if (!DeleteSaveForStartOver()) {
        error = "the current save could not be kept aside";
        return false;
    }
    Write(data);
    if (run.latestFailed) {
        error = "it could not be written: " + run.latestFailure;
        return false;
    }
    run.lastKnown = data;
    platform::Log::Debug("Imported a save into " + SavePath());
    return true;
}

void DataManager::SaveIngredients() {
    if (!ingredientDataList) ingredientDataList.emplace();
    ingredientDataList->clear();
    for (const IngredientData& d : ingredientRecords()) ingredientDataList->push_back(d);
}

void DataManager::SaveRecipes() {
    if (!recipeDataList) recipeDataList.emplace();
    recipeDataList->clear();
    if (RecipeManager* recipes = SceneRecipes())
        for (const Recipe& r : recipes->recipes)
            recipeDataList->push_back(RecipeData{r.recipeID, r.isUnlocked, r.ReciepTutorialFinished()});
}

void DataManager::Save() {
    if (isBusy) return;
    isBusy = true;
    if (loaded) {
        run.lastKnown = Snapshot();
        Write(*run.lastKnown);
    } else if (run.lastKnown) {
        // The managers still hold the starting state (the frame of the next-day reload, say).
        platform::Log::Debug("Save before this scene's load: writing the data last loaded or saved");
        Write(*run.lastKnown);
    } else {
        platform::Log::Debug("Save before this scene's load: nothing loaded yet, the save is left as it is");
    }
    isBusy = false;
}

GameData DataManager::Snapshot() {
    SaveIngredients();
    SaveRecipes();
    GameData data;
    // The pay flying as money decks lands on the balance after this save; the save has it already.
    data.money = currentMoney() + moneyInFlight();
    data.customerManagerData = customerRecord();
    data.gameplayManagerData = GameplayManager::instance()->GetGameplayeManagerData();
    data.recipData = recipeDataList;
    data.ingredientData = ingredientDataList;
    return data;
}

void DataManager::Write(const GameData& data) {
    if (!HasDataFolder()) {
        run.memory.present = true;
        run.memory.bytes = save::SaveCodec().Encode(data);
        return;
    }
    save::SaveFileStore store(SavePath());
    const nrbf::Status saved = store.Save(data);
    run.latestFailed = !saved.ok();
    if (saved.ok()) {
        platform::Log::Debug("Saved to " + SavePath());
        return;
    }
    run.latestFailure = saved.error().ToString();
    if (!run.saveFailed) {
        run.saveFailed = true;
        run.firstFailure = run.latestFailure;
    }
}

bool DataManager::SaveFailed() { return run.saveFailed; }

const std::string& DataManager::FirstSaveFailure() { return run.firstFailure; }

std::string DataManager::SaveFailureNotice() {
    if (!run.latestFailed) return {};
    return "Your progress could not be saved (" + run.latestFailure +
           "). The game goes on and tries again at the next save.";
}

std::string DataManager::PlayerNotice() const {
    switch (lastLoad_.status) {
        case save::LoadStatus::RestoredFromBackup:
            return "Your last save could not be read. Your progress was restored from the backup.";
        case save::LoadStatus::Unreadable: {
            // The player may want the files back (or to send them to us): name them.
            std::string names;
            const auto& aside = lastLoad_.movedAside;
            for (size_t i = 0; i < aside.size(); ++i)
                names += (i == 0 ? "" : i + 1 == aside.size() ? " and " : ", ") + aside[i].filename().string();
            if (names.empty()) return "Your save could not be read. A new game was started; the old file was kept aside.";
            return std::string(aside.size() > 1 ? "Your save and its backup" : "Your save") +
                   " could not be read. A new game was started; the unreadable " +
                   std::string(aside.size() == 1 ? "file was kept as " : "files were kept as ") + names + ".";
        }
        case save::LoadStatus::Empty:
            return "Your save was empty. A new game was started.";
        default:
            return {};
    }
}
