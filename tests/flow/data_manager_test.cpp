// The save file's manager: first launch, the records handed out on load and in which order, when
// saves happen, the empty and unreadable files, and settings lost while the save is fine.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>

#include "flow/DataManager.h"
#include "flow/GameManager.h"
#include "flow/GameplayManager.h"
#include "core/TextResources.h"
#include "core/save/SaveCodec.h"
#include "core/save/SaveFileStore.h"
#include "ingredients/IngredientManager.h"
#include "recipes/RecipeManager.h"
#include "scenes/Wiring.h"
#include "support/support.h"

using namespace platform;
using testing_support::LogCapture;
using testing_support::StepFrames;
using testing_support::TempDir;
namespace fs = std::filesystem;

namespace {

// Stands in for the money manager: its first frame asks for the stored balance.
struct BalanceReader : Component {
    // Static, so a test can read it without finding the component. GameRun sets it to -1, which
    // means that the balance has not been asked for; a new game gives 0.
    static inline float balance = -1;
    void Start() override { balance = DataManager::instance()->LoadDataAndGetCurrentMoney(); }
};

// The defaults give a scene that loads the save on its first frame and has no game flow. The tests
// name the fields they change, and such initialisers must follow the order of declaration.
struct SceneOptions {
    bool readBalance = true;  // the first frame loads the save
    bool developerWipe = false;
    bool wipeBeforeData = true;  // the game flow's object is made before the data manager's
    bool withFlow = false;       // the scene has the game flow (with the level index)
};

// One run of the game on a data folder: a play scene with the progression manager, two recipes, two
// ingredients and a data manager. Money and customer records go through recorders.
struct GameRun {
    World world;
    // What the data manager is told when it saves. It starts at 0 in every run and is not set by a
    // load, so a test that wants to keep a restored balance has to put it here itself.
    float money = 0;
    std::vector<std::string> loads;  // which records were handed out, in order

    // Registers the scene, loads it and runs one frame. With readBalance on, the save has been
    // loaded or a new game started by the time the constructor returns.
    GameRun(const std::string& folder, SceneOptions options = {}) : world(1, folder) {
        BalanceReader::balance = -1;
        // Runs again at each load of scene 1, so a reload gets new objects with the same
        // recorders. It keeps a pointer to this run, which therefore must not be copied or moved,
        // and its own copy of the options.
        world.RegisterScene(1, "Play", [this, options](World& w) {
            auto flow = [&] {
                if (options.developerWipe || options.withFlow)
                    w.CreateObject("GameManager")->AddComponent<GameManager>()->deleteData = options.developerWipe;
            };
            // One of the two calls to flow takes effect, before or after the data manager is
            // created, because a wipe has to work in either order.
            if (options.wipeBeforeData) flow();
            DataManager* data = w.CreateObject("DataManager")->AddComponent<DataManager>();
            if (!options.wipeBeforeData) flow();
            w.CreateObject("GameplayManager")->AddComponent<GameplayManager>();
            auto* recipes = w.CreateObject("RecipeManager")->AddComponent<RecipeManager>();
            // The ids equal the positions in the list, which lets recipe(1) stand for the recipe
            // with id 1.
            for (int id : {0, 1}) recipes->recipes.emplace_back().recipeID = id;
            auto* ingredients = w.CreateObject("IngredientManager")->AddComponent<IngredientManager>();
            // An amount of -1 means unlimited. Sugar starts with 3, so a restored 7 cannot be
            // mistaken for the starting stock.
            for (auto [type, amount] : {std::pair{IngredientType::Milk, -1}, std::pair{IngredientType::Sugar, 3}}) {
                Ingredient& i = ingredients->AddCatalogueIngredient();
                i.ingredientType = type;
                i.amount = amount;
            }
            // Without this object nothing asks for the balance, so the save stays unloaded and
            // loaded remains false.
            if (options.readBalance) w.CreateObject("Money")->AddComponent<BalanceReader>();
            // Wired as in the game, with recorders for the money and the customers.
            WireScene(w);
            // Filled after WireScene, so that the wiring does not take the place of the recorders.
            data->currentMoney.Fill([this] { return money; });
            data->customerRecord.Fill([] { return std::optional<CustomerManagerData>(CustomerManagerData{true, false}); });
            data->loadIngredients.Fill([this, ingredients](const std::vector<IngredientData>& records) {
                // The recipes are loaded before the ingredients.
                const bool recipesLoaded = RecipeManager::instance()->recipes[1].isUnlocked;
                // Recipe 1 starts locked and is unlocked by the save from PlayAndQuit. Finding it
                // unlocked here proves that the recipes were handed out first.
                loads.push_back(recipesLoaded ? "recipes, ingredients" : "ingredients");
                // Passed on to the real manager, so the tests can also check the restored amounts.
                ingredients->LoadIngredientManagerData(records);
            });
            data->loadCustomers.Fill([this](const CustomerManagerData& c) {
                // One digit per route: the record {true, false} is noted as "customers 10".
                loads.push_back(std::string("customers ") + (c.routeOneUnlockedData ? "1" : "0") +
                                (c.routeTwoUnlockedData ? "1" : "0"));
            });
        });
        world.LoadScene(1);
        StepFrames(world, 1);
    }
    // Looked up at each call, because a reload of the scene replaces the managers and a kept
    // pointer would lead to the old ones.
    DataManager& data() { return *DataManager::instance(); }
    GameplayManager& gameplay() { return *GameplayManager::instance(); }
    Recipe& recipe(int i) { return RecipeManager::instance()->recipes[static_cast<size_t>(i)]; }
    Ingredient& ingredient(int i) { return IngredientManager::instance()->ingredients[static_cast<size_t>(i)]; }
};

// Decodes the file without the data manager, so a test sees what is on the disk and not what is in
// memory. An unreadable file fails the test and gives an empty GameData, which lets the remaining
// checks run.
GameData ReadSave(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    // The extra parentheses around the first iterator keep the line from being read as a function
    // declaration.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto decoded = save::SaveCodec().Decode(bytes);
    EXPECT_TRUE(decoded.ok()) << (decoded.ok() ? "" : decoded.error().ToString());
    return decoded.ok() ? decoded->data : GameData{};
}

// For byte by byte comparisons. A file that cannot be opened gives an empty string.
std::string ReadBytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A save with progress: balance 123.5, level 4 with 250 experience on day 3, recipe 1 unlocked,
// 7 sugar.
void PlayAndQuit(const std::string& folder) {
    // In an empty folder this is a first launch, which already writes the starting state. The quit
    // below saves a second time, so the progress ends up in the save and the starting state in its
    // backup.
    GameRun run(folder);
    run.money = 123.5f;
    // The order is day, level, experience.
    run.gameplay().LoadGameplayManagerData({3, 4, 250});
    run.recipe(1).isUnlocked = true;
    run.recipe(1).SetReciepTutorialFinished(true);
    run.ingredient(1).amount = 7;
    // Writes the save, as the load took place in the constructor's frame; before a load, quitting
    // would not store these values.
    run.world.Quit();
}

}  // namespace

TEST(DataManager, FirstLaunchWritesTheStartingStateAndTheKey) {
    TempDir dir;
    GameRun run(dir.path());
    // 0 and not -1: the balance was asked for, and a new game has none.
    EXPECT_EQ(BalanceReader::balance, 0.0f);
    EXPECT_EQ(run.world.settings().GetInt("key_firstLaunch", 0), 1);
    EXPECT_TRUE(run.data().loaded);
    // The flag is already down again, as the starting state has been written.
    EXPECT_FALSE(run.data().firstLaunch);
    EXPECT_TRUE(run.loads.empty());  // nothing is read on a first launch
    GameData saved = ReadSave(dir.File("loc_gd_v2.dat"));
    // Day 0, level 1, no experience.
    EXPECT_EQ(saved.gameplayManagerData, (GameplayManagerData{0, 1, 0}));
    // Both lists are optional, so they have to be present before the comparisons below may
    // dereference them.
    ASSERT_TRUE(saved.recipData && saved.ingredientData);
    EXPECT_EQ(*saved.recipData, (std::vector<RecipeData>{{0, false, false}, {1, false, false}}));
    EXPECT_EQ(*saved.ingredientData,
              (std::vector<IngredientData>{{IngredientType::Milk, -1}, {IngredientType::Sugar, 3}}));
    EXPECT_EQ(saved.customerManagerData, (CustomerManagerData{true, false}));
    // The three members that nothing fills.
    EXPECT_EQ(saved.moneyMultiplier, 0.0f);
    EXPECT_EQ(saved.currentUpgradeSteps, 0);
    EXPECT_EQ(saved.currentGameExperience, 0.0f);
}

TEST(DataManager, NextStartRestoresEveryRecordInOrderAndTheBalance) {
    TempDir dir;
    PlayAndQuit(dir.path());
    GameRun run(dir.path());
    EXPECT_EQ(BalanceReader::balance, 123.5f);
    // A single entry for each record also shows that nothing was handed out twice.
    EXPECT_EQ(run.loads, (std::vector<std::string>{"recipes, ingredients", "customers 10"}));
    EXPECT_EQ(run.gameplay().GetGameplayeManagerData(), (GameplayManagerData{3, 4, 250}));
    EXPECT_TRUE(run.recipe(1).isUnlocked);
    EXPECT_TRUE(run.recipe(1).ReciepTutorialFinished());
    // Recipe 0 was left locked, so the records must reach the recipes they belong to.
    EXPECT_FALSE(run.recipe(0).isUnlocked);
    EXPECT_EQ(run.ingredient(1).amount, 7);
    EXPECT_TRUE(run.data().loaded);
    ASSERT_TRUE(run.data().recipeDataList);
    EXPECT_EQ(run.data().recipeDataList->size(), 2u);
}

TEST(DataManager, BeforeTheLoadOnlyTheDataLastLoadedOrSavedIsWritten) {
    TempDir dir;
    const std::string file = dir.File("loc_gd_v2.dat");
    {
        // A first start quit before its load writes no starting state.
        GameRun run(dir.path(), SceneOptions{.readBalance = false});
        // Pausing, losing focus and quitting all save once the data is loaded. Here nothing has
        // been loaded or saved yet, so none of them may create the file.
        run.world.Pause(true);
        run.world.Focus(false);
        run.world.Quit();
        EXPECT_FALSE(fs::exists(file));
    }
    PlayAndQuit(dir.path());
    {
        // A later start quit before its load leaves the progress as it is.
        const std::string before = ReadBytes(file), backupBefore = ReadBytes(file + ".bak");
        GameRun run(dir.path(), SceneOptions{.readBalance = false});
        run.world.Quit();
        EXPECT_EQ(ReadBytes(file), before);
        // The backup shows a rewrite even if the save's bytes stay the same: it holds the starting
        // state, and another save would replace it with the progress.
        EXPECT_EQ(ReadBytes(file + ".bak"), backupBefore);
    }
    // The next-day reload: the day saves, the new scene is built, and the game quits before the
    // new scene's first frame. Neither the save nor the backup gets the starting state.
    GameRun run(dir.path());
    run.gameplay().LoadGameplayManagerData({4, 5, 10});
    run.data().Save();
    // Builds the new scene without running a frame, so its data manager has not loaded anything
    // yet.
    run.world.LoadScene(1);
    ASSERT_FALSE(run.data().loaded);
    run.world.Quit();
    EXPECT_EQ(ReadSave(file).gameplayManagerData, (GameplayManagerData{4, 5, 10}));
    // Save left day 3 in the backup and day 4 in the file. The quit writes the last saved data
    // once more, which moves day 4 into the backup too.
    EXPECT_EQ(ReadSave(file + ".bak").gameplayManagerData, (GameplayManagerData{4, 5, 10}));
}

TEST(DataManager, AfterTheLoadPauseResumeAndFocusLossSave) {
    TempDir dir;
    GameRun run(dir.path());
    const std::string file = dir.File("loc_gd_v2.dat");
    struct Event {
        const char* name;
        std::function<void(World&)> send;
        bool saves;
    };
    // Pausing and resuming both save, but of the two focus changes just the loss does.
    const Event events[] = {{"pause", [](World& w) { w.Pause(true); }, true},
                            {"resume", [](World& w) { w.Pause(false); }, true},
                            {"focus gained", [](World& w) { w.Focus(true); }, false},
                            {"focus lost", [](World& w) { w.Focus(false); }, true}};
    for (const Event& e : events) {
        // Both files are removed before each event, so a file found afterwards was written by that
        // event.
        fs::remove(file);
        fs::remove(file + ".bak");
        e.send(run.world);
        EXPECT_EQ(fs::exists(file), e.saves) << e.name;
    }
}

TEST(DataManager, ASaveInsideASaveIsSkipped) {
    TempDir dir;
    GameRun run(dir.path());
    // The first launch has already written this file, so it has to go before its absence can prove
    // anything.
    fs::remove(dir.File("loc_gd_v2.dat"));
    // Set by hand to stand for a save that is under way.
    run.data().isBusy = true;
    run.data().Save();
    EXPECT_FALSE(fs::exists(dir.File("loc_gd_v2.dat")));
    run.data().isBusy = false;
    // The same call now writes the file, so it was the flag alone that held the first one back.
    run.data().Save();
    EXPECT_TRUE(fs::exists(dir.File("loc_gd_v2.dat")));
}

TEST(DataManager, AMissingEmptyOrDanglingSaveBesideABackupIsRestoredFromTheBackup) {
    struct Case {
        const char* name;
        std::function<void(const TempDir&)> damage;
    };
    const Case cases[] = {
        {"missing", [](const TempDir& d) { fs::remove(d.File("loc_gd_v2.dat")); }},
        {"empty", [](const TempDir& d) { std::ofstream(d.File("loc_gd_v2.dat"), std::ios::trunc).close(); }},
        {"dangling link",
         [](const TempDir& d) {
             fs::remove(d.File("loc_gd_v2.dat"));
             // The name exists in the folder, but opening it fails because its target does not
             // exist.
             fs::create_symlink(d.File("gone.dat"), d.File("loc_gd_v2.dat"));
         }},
        // An interrupted recovery: the bad save moved aside, the backup not yet copied back.
        {"moved aside, settings lost too",
         [](const TempDir& d) {
             fs::rename(d.File("loc_gd_v2.dat"), d.File("loc_gd_v2.dat.bad-1"));
             // The first launch key is lost with the settings, so the files beside the save are
             // what shows that this is not a new game.
             fs::remove(d.File("settings.json"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        PlayAndQuit(dir.path());
        {
            // After PlayAndQuit the backup is still the starting state. This run's quit moves the
            // progress there and writes a newer save with the recorder's balance of 0, so the
            // 123.5 expected below can come from the backup alone.
            GameRun second(dir.path());  // a second good save: the backup holds the progress too
            second.world.Quit();
        }
        c.damage(dir);
        GameRun run(dir.path());
        EXPECT_EQ(BalanceReader::balance, 123.5f);
        EXPECT_EQ(run.gameplay().currentLevel, 4);
        EXPECT_EQ(run.data().lastLoadReport().status, save::LoadStatus::RestoredFromBackup);
        EXPECT_NE(run.data().PlayerNotice(), "");
        // Handed back by hand, because the recorder would otherwise report 0 to the save at the
        // quit.
        run.money = BalanceReader::balance;
        run.world.Quit();
        // The quit must leave two good files, with neither the damaged save nor the starting state
        // in the backup's place.
        for (const char* file : {"loc_gd_v2.dat", "loc_gd_v2.dat.bak"}) {
            const GameData saved = ReadSave(dir.File(file));
            EXPECT_EQ(saved.money, 123.5f) << file;
            EXPECT_EQ(saved.gameplayManagerData, (GameplayManagerData{3, 4, 250})) << file;
        }
    }
}

TEST(DataManager, AnEmptyFileWithoutBackupStartsANewGameAndSaysSo) {
    TempDir dir;
    {
        // Exists just to store the key, so that the run below does not count as a first launch.
        // Its block ends it before the next world opens the same folder.
        World seed(1, dir.path());
        seed.settings().SetInt("key_firstLaunch", 1);
    }
    std::ofstream(dir.File("loc_gd_v2.dat")).close();
    GameRun run(dir.path());
    EXPECT_EQ(BalanceReader::balance, 0.0f);
    EXPECT_TRUE(run.data().loaded);  // the new game is saved from now on
    // No records are handed out, since there is nothing to read and no backup to use.
    EXPECT_TRUE(run.loads.empty());
    EXPECT_NE(run.data().PlayerNotice(), "");
    EXPECT_EQ(ReadSave(dir.File("loc_gd_v2.dat")).gameplayManagerData, (GameplayManagerData{0, 1, 0}));
}

TEST(DataManager, LostSettingsKeepTheSaveAndRestoreTheKey) {
    for (bool corrupt : {false, true}) {
        SCOPED_TRACE(corrupt ? "settings file corrupt" : "settings file missing");
        TempDir dir;
        PlayAndQuit(dir.path());
        if (corrupt)
            std::ofstream(dir.File("settings.json"), std::ios::trunc) << "{ not json";
        else
            fs::remove(dir.File("settings.json"));
        // Started before the run, because the warning comes while the run starts.
        LogCapture log;
        GameRun run(dir.path(), SceneOptions{.withFlow = true});
        EXPECT_EQ(BalanceReader::balance, 123.5f);
        EXPECT_EQ(run.gameplay().currentLevel, 4);
        // The level index went with the settings: the saved day 3 tells it again.
        EXPECT_EQ(run.world.settings().GetInt(TextResources::KEY_GAME_LEVEL, 0), 4);
        EXPECT_EQ(GameManager::instance()->currentLevel, 4);
        EXPECT_EQ(run.world.settings().GetInt("key_firstLaunch", 0), 1);
        EXPECT_EQ(log.Count(LogLevel::Warning, "The stored settings were lost"), 1);
        EXPECT_EQ(ReadSave(dir.File("loc_gd_v2.dat")).money, 123.5f);  // not overwritten
    }
}

TEST(DataManager, DeveloperWipeStartsOverWhateverTheOrderOfCreation) {
    for (bool wipeFirst : {true, false}) {
        SCOPED_TRACE(wipeFirst ? "wipe before the data manager's creation" : "wipe after it");
        TempDir dir;
        PlayAndQuit(dir.path());
        // The old save is in the folder at this point, so the wipe has to come before the first
        // frame's load in both orders.
        GameRun run(dir.path(), SceneOptions{.developerWipe = true, .wipeBeforeData = wipeFirst});
        EXPECT_EQ(BalanceReader::balance, 0.0f);
        EXPECT_EQ(run.gameplay().currentLevel, 1);
        // A wipe leads to a new game, which hands out no records, instead of loading the old ones
        // and resetting them.
        EXPECT_TRUE(run.loads.empty());
        GameData saved = ReadSave(dir.File("loc_gd_v2.dat"));
        EXPECT_EQ(saved.money, 0.0f);
        EXPECT_EQ(saved.gameplayManagerData, (GameplayManagerData{0, 1, 0}));
    }
}

TEST(DataManager, StartOverKeepsTheOldSaveBesideTheNewStartAndOnlyTheOtherSettings) {
    TempDir dir;
    PlayAndQuit(dir.path());
    PlayAndQuit(dir.path());  // the second leaves the first as the backup
    const std::string file = dir.File("loc_gd_v2.dat");
    ASSERT_TRUE(fs::exists(file + ".bak"));
    { std::ofstream(file + ".old") << "an older start over"; }
    // Read before the new run, to compare with the copy that is kept aside.
    const std::string progress = ReadBytes(file);
    GameRun run(dir.path(), SceneOptions{.withFlow = true});
    auto& settings = run.world.settings();
    settings.SetInt(TextResources::KEY_GAME_LEVEL, 4);
    settings.SetInt("key_someVolume", 70);  // a setting of the player's, not of the game's progress

    // StartOver loads this scene, and 1 is the one that GameRun registered.
    GameManager::instance()->mainSceneId = 1;
    GameManager::instance()->StartOver();
    // This frame brings in the new scene, whose reader then asks for the balance and replaces the
    // 123.5 of the old game.
    StepFrames(run.world, 1);
    EXPECT_EQ(ReadBytes(file + ".old"), progress) << "one copy of the old save, the older one replaced";
    EXPECT_FALSE(fs::exists(file + ".bak")) << "the backup would bring the old game back";
    EXPECT_EQ(BalanceReader::balance, 0.0f);
    EXPECT_EQ(GameManager::instance()->currentLevel, 1);
    EXPECT_FALSE(settings.HasKey(TextResources::KEY_GAME_LEVEL));
    EXPECT_EQ(settings.GetInt("key_someVolume"), 70);
    // Quitting saves once more, which shows that no part of the old game was still in memory to be
    // written back.
    run.world.Quit();
    const GameData saved = ReadSave(file);
    EXPECT_EQ(saved.money, 0.0f);
    EXPECT_EQ(saved.gameplayManagerData, (GameplayManagerData{0, 1, 0}));
}

TEST(DataManager, AStartOverThatCannotKeepTheOldSaveChangesNothing) {
    TempDir dir;
    PlayAndQuit(dir.path());
    const std::string file = dir.File("loc_gd_v2.dat");
    // Makes the step of keeping the old save fail, which has to happen before anything is deleted
    // or reset.
    fs::create_directories(file + ".old/in-the-way");  // a folder that is not empty cannot be replaced
    const std::string progress = ReadBytes(file);
    GameRun run(dir.path(), SceneOptions{.withFlow = true});
    LogCapture log;
    const int loads = run.world.sceneLoadCount();
    GameManager::instance()->mainSceneId = 1;
    GameManager::instance()->StartOver();
    StepFrames(run.world, 1);
    // No reload: the player stays in the running game.
    EXPECT_EQ(run.world.sceneLoadCount(), loads);
    EXPECT_TRUE(log.Contains("could not be kept"));
    EXPECT_EQ(ReadBytes(file), progress);
    EXPECT_TRUE(fs::exists(file + ".bak"));
    EXPECT_TRUE(run.data().loaded) << "the game goes on and keeps saving";
}

TEST(DataManager, UnreadableSaveIsMovedAsideAndTheBackupUsed) {
    TempDir dir;
    PlayAndQuit(dir.path());
    {
        GameRun second(dir.path());  // a second good save: the first becomes the backup
        second.world.Quit();
    }
    // The bytes cannot be decoded, unlike the empty file, and the file still exists. It is kept
    // under a .bad name and not deleted.
    std::ofstream(dir.File("loc_gd_v2.dat"), std::ios::binary | std::ios::trunc) << "garbage, not a save";
    GameRun run(dir.path());
    EXPECT_EQ(BalanceReader::balance, 123.5f);
    EXPECT_EQ(run.data().lastLoadReport().status, save::LoadStatus::RestoredFromBackup);
    EXPECT_NE(run.data().PlayerNotice(), "");
    EXPECT_TRUE(fs::exists(dir.File("loc_gd_v2.dat.bad-1")));
}

TEST(DataManager, UnreadableSaveWithoutBackupStartsANewGameAndLosesNoFile) {
    TempDir dir;
    {
        World seed(1, dir.path());
        seed.settings().SetInt("key_firstLaunch", 1);
    }
    std::ofstream(dir.File("loc_gd_v2.dat"), std::ios::binary) << "garbage, not a save";
    LogCapture log;
    GameRun run(dir.path());
    EXPECT_EQ(BalanceReader::balance, 0.0f);
    EXPECT_TRUE(run.data().loaded);
    // With no backup to turn to, the report stays at Unreadable, while the game goes on as a new
    // one.
    EXPECT_EQ(run.data().lastLoadReport().status, save::LoadStatus::Unreadable);
    EXPECT_NE(run.data().PlayerNotice(), "");
    run.world.Quit();
    EXPECT_EQ(ReadSave(dir.File("loc_gd_v2.dat")).money, 0.0f);
    // Read after the quit, so the new game's own save has not touched the file set aside.
    std::ifstream aside(dir.File("loc_gd_v2.dat.bad-1"));
    std::string kept;
    std::getline(aside, kept);
    EXPECT_EQ(kept, "garbage, not a save");
}

TEST(DataManager, AFailedSaveIsRememberedForTheRunAndTheNoticeLastsUntilASaveSucceeds) {
    TempDir dir;
    GameRun run(dir.path());
    // Static calls: the answer is for the whole run and not for one scene's data manager.
    EXPECT_FALSE(DataManager::SaveFailed());
    EXPECT_EQ(DataManager::SaveFailureNotice(), "");
    {
        // Makes writes fail beyond 100 bytes until the end of the block, like a disk without
        // space.
        testing_support::FileSizeLimit fullDisk(100);  // a save is about 2 KB
        LogCapture log;
        run.data().Save();
    }
    EXPECT_TRUE(DataManager::SaveFailed());
    // The failure names the .tmp file, as a save is written there first.
    EXPECT_NE(DataManager::FirstSaveFailure().find("loc_gd_v2.dat.tmp"), std::string::npos)
        << DataManager::FirstSaveFailure();
    EXPECT_NE(DataManager::SaveFailureNotice().find(DataManager::FirstSaveFailure()), std::string::npos);
    // The limit is gone, so this save succeeds. It clears the notice for the player but not the
    // record that a save once failed.
    run.data().Save();
    EXPECT_TRUE(DataManager::SaveFailed());  // the run still failed a save
    EXPECT_EQ(DataManager::SaveFailureNotice(), "");
}

TEST(DataManager, WithoutADataFolderTheSaveLastsForTheRun) {
    GameRun run("");
    run.gameplay().LoadGameplayManagerData({2, 5, 10});
    run.money = 9;
    run.data().Save();
    // The new scene has a new data manager, so the balance of 9 and level 5 must have been kept in
    // memory outside the old one.
    run.world.LoadScene(1);
    StepFrames(run.world, 1);
    EXPECT_EQ(BalanceReader::balance, 9.0f);
    EXPECT_EQ(run.gameplay().currentLevel, 5);
}

TEST(DataManager, ImpossibleValuesOfAReadableSaveAreRepairedWithAWarningNamingTheField) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // The stored values come first, then what the game should hold after the load, then one entry
    // for each expected warning.
    struct Case {
        const char* what;
        float money;
        GameplayManagerData progress;
        int32_t stock;  // of the second ingredient
        float moneyAfter;
        GameplayManagerData progressAfter;
        int32_t stockAfter;
        // Holds the name of the field and its bad value as the warning prints them, so both are
        // checked.
        std::vector<std::string> fields;  // named by the warnings
    };
    const int32_t kMax = std::numeric_limits<int32_t>::max();
    // Values beyond a limit are cut to it: 1e9 for money, 100000 for day and level, 1000000 for
    // stock. The lower limits are 0, except level 1. NaN and infinity become 0 and not the upper
    // limit, so an infinite balance does not make the player rich.
    const Case cases[] = {
        {"in range", 123.5f, {3, 4, 250}, 7, 123.5f, {3, 4, 250}, 7, {}},
        {"a NaN balance and a negative day", nan, {-9, 4, 250}, 7, 0, {0, 4, 250}, 7,
         {"GameData.money nan", "GameData.gameplayManagerData.currentDay -9"}},
        {"an infinite balance, level 0, negative experience", inf, {3, 0, -5}, 7, 0, {3, 1, 0}, 7,
         {"GameData.money inf", "GameData.gameplayManagerData.currentLevel 0",
          "GameData.gameplayManagerData.totalXP -5"}},
        {"everything at the int32 limit", 2e9f, {kMax, kMax, 0}, kMax, 1e9f, {100000, 100000, 0}, 1000000,
         {"GameData.money 2000000000", "GameData.gameplayManagerData.currentDay 2147483647",
          "GameData.gameplayManagerData.currentLevel 2147483647",
          "GameData.ingredientData[1].ingredientAmount 2147483647"}},
        {"a negative balance, a damaged stock", -5, {3, 4, 250}, -7, 0, {3, 4, 250}, 0,
         {"GameData.money -5", "GameData.ingredientData[1].ingredientAmount -7"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        {
            World seed(1, dir.path());
            seed.settings().SetInt("key_firstLaunch", 1);
        }
        GameData stored;
        stored.money = c.money;
        stored.gameplayManagerData = c.progress;
        stored.ingredientData = {{IngredientType::Milk, -1}, {IngredientType::Sugar, c.stock}};
        // Stored directly through the file store, which accepts the impossible values as they are.
        // The repair is therefore the work of the load.
        ASSERT_TRUE(save::SaveFileStore(dir.File("loc_gd_v2.dat")).Save(stored).ok());
        LogCapture log;
        GameRun run(dir.path());
        EXPECT_EQ(BalanceReader::balance, c.moneyAfter);
        EXPECT_EQ(run.gameplay().GetGameplayeManagerData(), c.progressAfter);
        EXPECT_EQ(run.ingredient(0).amount, -1);  // unlimited stays unlimited
        EXPECT_EQ(run.ingredient(1).amount, c.stockAfter);
        // The exact count makes sure that fields in range cause no warning; the first case expects
        // none.
        EXPECT_EQ(log.Count(LogLevel::Warning, "out of range"), static_cast<int>(c.fields.size())) << log.Dump();
        for (const std::string& field : c.fields)
            EXPECT_EQ(log.Count(LogLevel::Warning, "loc_gd_v2.dat: " + field), 1) << field << "\n" << log.Dump();
        EXPECT_EQ(run.data().lastLoadReport().warnings.size(), c.fields.size());
    }
}

namespace {
std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }
}  // namespace

TEST(DataManager, AnExportIsTheSaveFileAndItsImportElsewhereGoesOnFromItKeepingTheReplacedSave) {
    TempDir from;
    PlayAndQuit(from.path());
    // Outside the block, since it has to outlive the run it comes from.
    std::vector<std::uint8_t> exported;
    {
        GameRun run(from.path());
        // The load does not fill the recorder, so without this line the export would hold a
        // balance of 0.
        run.money = 123.5f;
        // Taken before the quit. Nothing changes in between, so the quit writes the same bytes to
        // the file.
        exported = run.data().ExportSave();
        run.world.Quit();
        EXPECT_EQ(std::string(exported.begin(), exported.end()), ReadBytes(from.File("loc_gd_v2.dat")))
            << "the very file the desktop game reads";
    }
    TempDir to;
    GameRun run(to.path(), SceneOptions{.withFlow = true});  // a first launch: the starting state
    const std::string file = to.File("loc_gd_v2.dat");
    // The starting state, read before the import replaces it.
    const std::string replaced = ReadBytes(file);
    // Gives the index a known value that the import has to change.
    run.world.settings().SetInt(TextResources::KEY_GAME_LEVEL, 1);
    GameManager::instance()->mainSceneId = 1;
    std::string error;
    ASSERT_TRUE(GameManager::instance()->ImportSave(exported, error)) << error;
    // Checked before a frame runs: the import writes the file at once, byte for byte.
    EXPECT_EQ(ReadBytes(file), std::string(exported.begin(), exported.end()));
    // Counted after the import and before the frames, so the scene load found below is the one the
    // import asked for.
    const int loads = run.world.sceneLoadCount();
    StepFrames(run.world, 2);
    EXPECT_EQ(run.world.sceneLoadCount(), loads + 1);
    // The new scene reads the imported file in the normal way, so the balance, day, recipe and
    // stock all pass through the load.
    EXPECT_EQ(BalanceReader::balance, 123.5f);
    EXPECT_EQ(run.gameplay().currentDay, 3);
    EXPECT_TRUE(run.recipe(1).isUnlocked);
    EXPECT_EQ(run.ingredient(1).amount, 7);
    EXPECT_NE(run.world.settings().GetInt(TextResources::KEY_GAME_LEVEL), 1) << "the level index follows the import";
    EXPECT_EQ(ReadBytes(file + ".old"), replaced) << "the save it replaced is kept aside";
}

TEST(DataManager, AFileThatIsNoSaveIsRefusedAndChangesNothing) {
    TempDir dir;
    PlayAndQuit(dir.path());
    const std::string file = dir.File("loc_gd_v2.dat");
    const std::string progress = ReadBytes(file);
    // The bytes of a good save, from which the shortened case takes the first half.
    const std::vector<std::uint8_t> save = Bytes(progress);
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    // The last case is one byte over the size limit, and the shortened one starts like a real
    // save, so checking the beginning alone would not be enough.
    const Case cases[] = {
        {"empty", {}},
        {"a text file", Bytes("day=3 money=1000000\n")},
        {"a save cut short", {save.begin(), save.begin() + static_cast<long>(save.size() / 2)}},
        {"larger than any save", std::vector<std::uint8_t>(save::SaveFileStore::kMaxFileBytes + 1, 0)},
    };
    GameRun run(dir.path(), SceneOptions{.withFlow = true});
    GameManager::instance()->mainSceneId = 1;
    const int loads = run.world.sceneLoadCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // New for each case, so a message from the case before cannot pass for this one's.
        std::string error;
        EXPECT_FALSE(GameManager::instance()->ImportSave(c.bytes, error));
        EXPECT_FALSE(error.empty());
        // Gives a reload that was wrongly asked for the frame it needs to show up in the count.
        StepFrames(run.world, 1);
        EXPECT_EQ(run.world.sceneLoadCount(), loads);
        EXPECT_EQ(ReadBytes(file), progress);
        // A refused file must not even start the replacement, which would put the current save
        // aside first.
        EXPECT_FALSE(fs::exists(file + ".old"));
    }
    EXPECT_TRUE(run.data().loaded) << "the scene saves on as before";
}
