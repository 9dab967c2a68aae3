// Reading and writing the save file.
#include "core/DataManager.h"

#include <filesystem>

#include "core/CoreLinks.h"
#include "core/GameManager.h"
#include "core/GameplayManager.h"
#include "core/TextResources.h"
#include "core/save/LoadedValues.h"
#include "platform/Log.h"

namespace {

// A world without a data folder (tests, tools) keeps its save in memory, encoded as a file would
// be, for the rest of the run.
struct MemorySave {
    bool present = false;
    std::vector<std::uint8_t> bytes;
};
MemorySave memorySave;
const bool resetHook = (platform::World::AddRunResetHook([] { memorySave = MemorySave{}; }), true);

bool HasDataFolder() { return !platform::World::Current().dataFolder().empty(); }

save::LoadReport LoadFromMemory() {
    save::LoadReport report;
    if (!memorySave.present) return report;  // NoSave
    if (memorySave.bytes.empty()) {
        report.status = save::LoadStatus::Empty;
        return report;
    }
    auto decoded = save::SaveCodec().Decode(memorySave.bytes);
    if (!decoded.ok()) {
        report.status = save::LoadStatus::Unreadable;
        report.problem = decoded.error().ToString();
        return report;
    }
    report.status = save::LoadStatus::Loaded;
    report.data = std::move(decoded->data);
    return report;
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
    auto& settings = platform::World::Current().settings();
    // The developer switch of the game flow starts over whatever the order of the creation steps.
    const GameManager* flow = platform::World::Current().FindObjectOfType<GameManager>();
    if (flow && flow->deleteData) {
        platform::Log::Debug("Developer wipe: the save starts over from the starting state");
        StartOver();
        return 0;
    }

    const bool onDisk = HasDataFolder();
    save::SaveFileStore store(SavePath());
    if (firstLaunch) {
        // The settings say first launch. A readable save means the settings were lost (file
        // missing or corrupt), not the progress: keep the save and put the key back.
        std::error_code ec;
        const bool saveExists = onDisk ? std::filesystem::exists(SavePath(), ec) : memorySave.present;
        if (!saveExists) {
            platform::Log::Debug("First launch: writing the starting state");
            StartOver();
            return 0;
        }
        lastLoad_ = onDisk ? store.Load() : LoadFromMemory();
        if (!lastLoad_.data) {
            StartOver();
            return 0;
        }
        platform::Log::Warning("The stored settings were lost; the save file " + SavePath() +
                               " is kept and the first-launch key restored.");
        firstLaunch = false;
        settings.SetInt(KEY_FIRST_LAUNCH, 1);
        ApplyLoaded(*lastLoad_.data);
        return lastLoad_.data->money;
    }

    lastLoad_ = onDisk ? store.Load() : LoadFromMemory();
    switch (lastLoad_.status) {
        case save::LoadStatus::NoSave:
            // The key is there but the file is not: like a first launch.
            platform::Log::Debug("No save file: writing the starting state");
            StartOver();
            return 0;
        case save::LoadStatus::Empty:
            // Nothing to restore; the pause and focus saves stay off for this scene.
            return 0;
        case save::LoadStatus::Unreadable:
            // Nothing restored; the unreadable files were moved aside, so later saves lose nothing.
            platform::Log::Error("The save " + SavePath() + " could not be read: " + lastLoad_.problem);
            return 0;
        case save::LoadStatus::Loaded:
        case save::LoadStatus::RestoredFromBackup:
            break;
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
    if (recipeDataList) core_links::links().loadRecipes(*recipeDataList);
    if (ingredientDataList) core_links::links().loadIngredients(*ingredientDataList);
    if (data.customerManagerData) core_links::links().loadCustomers(*data.customerManagerData);
    if (data.gameplayManagerData) {
        GameplayManager::instance()->LoadGameplayManagerData(*data.gameplayManagerData);
        RebuildLevelIndex(data.gameplayManagerData->currentDay);
    }
    loaded = true;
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
    Save();
    loaded = true;
}

void DataManager::SaveIngredients() {
    if (!ingredientDataList) ingredientDataList.emplace();
    ingredientDataList->clear();
    for (const IngredientData& d : core_links::links().ingredientRecords()) ingredientDataList->push_back(d);
}

void DataManager::SaveRecipes() {
    if (!recipeDataList) recipeDataList.emplace();
    recipeDataList->clear();
    for (const RecipeData& d : core_links::links().recipeRecords()) recipeDataList->push_back(d);
}

void DataManager::Save() {
    if (isBusy) return;
    SaveIngredients();
    SaveRecipes();
    isBusy = true;
    GameData data;
    data.money = core_links::links().currentMoney();
    data.customerManagerData = core_links::links().customerRecord();
    data.gameplayManagerData = GameplayManager::instance()->GetGameplayeManagerData();
    data.recipData = recipeDataList;
    data.ingredientData = ingredientDataList;
    if (HasDataFolder()) {
        save::SaveFileStore store(SavePath());
        if (store.Save(data).ok()) platform::Log::Debug("Saved to " + SavePath());
    } else {
        memorySave.present = true;
        memorySave.bytes = save::SaveCodec().Encode(data);
    }
    isBusy = false;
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
        default:
            return {};
    }
}
