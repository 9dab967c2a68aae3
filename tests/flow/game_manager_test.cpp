// The day's flow: the menu, the start, the end, the stored level index, and the next-day reload
// with its hand-over.
#include <gtest/gtest.h>

#include "flow/DataManager.h"
#include "flow/GameManager.h"
#include "flow/GameplayManager.h"
#include "flow/SessionManager.h"
#include "core/TextResources.h"
#include "support/support.h"

using namespace platform;
using testing_support::LogCapture;
using testing_support::StepFrames;
using testing_support::TempDir;

namespace {

// The play scene of these tests, with recorders in place of the menus and the customers.
struct PlayFixture {
    // The scene builders and handlers below keep this fixture's address, so it must stay where it
    // was built while the world loads scenes or runs frames. The world is borrowed and has to be
    // built first.
    World& world;
    std::vector<PanelType> panels;
    int customerStarts = 0;

    // With a session, the play scene is reached from scene 0 by running frames. Without one it is
    // loaded directly, so the scene load count is exactly 1 when the test body begins.
    explicit PlayFixture(World& w, bool withSession = true) : world(w) {
        if (withSession)
            world.RegisterScene(0, "Startup", [](World& wd) {
                wd.CreateObject("Session")->AddComponent<SessionManager>()->shouldUseSDK = true;
            });
        world.RegisterScene(1, "Play", [this](World& wd) {
            auto* game = wd.CreateObject("GameManager")->AddComponent<GameManager>();
            game->mainSceneId = 1;
            // Requests to hide a panel are dropped, so panels.back() is the panel opened last,
            // whatever was closed after it.
            game->showPanel.Fill([this](PanelType p, bool show) {
                if (show) panels.push_back(p);
            });
            game->startCustomers.Fill([this] { ++customerStarts; });
            wd.CreateObject("DataManager")->AddComponent<DataManager>();
            wd.CreateObject("GameplayManager")->AddComponent<GameplayManager>();
        });
        if (withSession) {
            world.LoadScene(0);
            // The session's manager exists once scene 0 is loaded, and its delay has to be cleared
            // before the frames that carry the world on to the play scene, or three of them might
            // not be enough.
            SessionManager::instance()->sceneTransitionDelayTime = 0;
            StepFrames(world, 3);
        } else {
            world.LoadScene(1);
        }
        // After a direct load this is the play scene's first frame, in which the manager opens the
        // menu and uses up the hand-over key.
        StepFrames(world, 1);
    }
    // Gives the levels in the order of their start events, across scene loads, because the
    // analytics belong to the world and outlast a reload. The kind is tested first, so the status
    // is looked up on progression events alone.
    std::vector<std::string> StartedLevels() const {
        std::vector<std::string> out;
        for (auto& e : world.analytics().captured())
            if (e.kind == "progression" && std::get<std::string>(e.Get("status")) == "Start")
                out.push_back(std::get<std::string>(e.Get("level")));
        return out;
    }
};

}  // namespace

TEST(GameFlow, FirstLaunchStopsAtTheMenuAndTheFirstStartIsLevelOne) {
    World world;
    PlayFixture play(world);
    GameManager* flow = GameManager::instance();
    EXPECT_EQ(flow->currentLevel, 1);
    EXPECT_EQ(flow->gameState, GameState::NotStarted);
    EXPECT_EQ(play.panels, std::vector<PanelType>{PanelType::Menu});
    // The fallback is 0, so reading -1 proves that the key was written and is not just missing.
    EXPECT_EQ(world.settings().GetInt(GameManager::KEY_IS_GAME_FROM_NEXT, 0), -1);

    flow->StartGame();
    EXPECT_EQ(flow->gameState, GameState::Started);
    EXPECT_EQ(play.panels.back(), PanelType::GamePlay);
    EXPECT_EQ(play.StartedLevels(), std::vector<std::string>{"level_1"});
}

TEST(GameFlow, StartingTwiceStartsTheCustomersOnce) {
    World world;
    PlayFixture play(world);
    GameManager::instance()->StartGame();
    GameManager::instance()->StartGame();
    EXPECT_EQ(play.customerStarts, 1);
    // The refused second call must not report another start either.
    EXPECT_EQ(play.StartedLevels().size(), 1u);
}

TEST(GameFlow, EndsOnlyFromStarted) {
    World world;
    PlayFixture play(world);
    GameManager* flow = GameManager::instance();
    flow->GameFinished();
    flow->GameOver();
    EXPECT_EQ(flow->gameState, GameState::NotStarted);
    // A refused end leaves no trace: the day count stays at 0 and no next level is stored. The
    // missing key also shows that falling back to level 1 does not write it.
    EXPECT_EQ(GameplayManager::instance()->currentDay, 0);
    EXPECT_FALSE(world.settings().HasKey(TextResources::KEY_GAME_LEVEL));

    flow->StartGame();
    flow->GameOver();
    EXPECT_EQ(flow->gameState, GameState::GameOver);
    EXPECT_EQ(play.panels.back(), PanelType::GameOver);
    flow->GameFinished();  // not from GameOver
    EXPECT_EQ(flow->gameState, GameState::GameOver);
    flow->StartGame();  // a lost day may be started again
    EXPECT_EQ(flow->gameState, GameState::Started);
    EXPECT_EQ(play.customerStarts, 2);
}

TEST(GameFlow, FinishedDayStoresTheNextLevelAndTheReloadStartsItAtOnce) {
    TempDir dir;
    World world(1, dir.path());
    // Stored before the fixture is built, since the manager reads its level while the scene is
    // created.
    world.settings().SetInt(TextResources::KEY_GAME_LEVEL, 3);
    PlayFixture play(world);
    GameManager* flow = GameManager::instance();
    ASSERT_EQ(flow->currentLevel, 3);
    flow->StartGame();
    flow->GameFinished();
    EXPECT_EQ(flow->gameState, GameState::GameFinished);
    EXPECT_EQ(play.panels.back(), PanelType::GameFinished);
    EXPECT_EQ(world.settings().GetInt(TextResources::KEY_GAME_LEVEL, 0), 4);
    EXPECT_EQ(GameplayManager::instance()->currentDay, 1);

    Ref<GameManager> old(*flow);
    // Called between frames, the reload is complete when this returns. From here on flow dangles,
    // while the Ref can still be tested, so the new manager has to be fetched again.
    flow->PlayNextLevel();
    EXPECT_FALSE(old);  // the old scene's manager is gone
    // The hand-over key holds 1 until the new scene's first frame.
    EXPECT_EQ(world.settings().GetInt(GameManager::KEY_IS_GAME_FROM_NEXT, 0), 1);
    // Drops the old scene's panels, so the check below sees just the new scene's first frame.
    play.panels.clear();
    StepFrames(world, 1);
    GameManager* next = GameManager::instance();
    EXPECT_EQ(next->currentLevel, 4);
    EXPECT_EQ(next->gameState, GameState::Started);
    // The menu is asked for first and replaced in the same frame.
    EXPECT_EQ(play.panels, (std::vector<PanelType>{PanelType::Menu, PanelType::GamePlay}));
    EXPECT_EQ(world.settings().GetInt(GameManager::KEY_IS_GAME_FROM_NEXT, 0), -1);
    EXPECT_EQ(play.StartedLevels(), (std::vector<std::string>{"level_3", "level_4"}));
}

TEST(GameFlow, AReloadNotAskedForByNextStaysAtTheMenu) {
    World world;
    PlayFixture play(world);
    GameManager::instance()->StartGame();
    // A plain reload leaves the hand-over key at -1, where the first frame put it, so the new
    // manager has no reason to start the day, although the old one had started it.
    world.LoadScene(1);
    StepFrames(world, 2);
    EXPECT_EQ(GameManager::instance()->gameState, GameState::NotStarted);
    EXPECT_EQ(play.panels.back(), PanelType::Menu);
}

TEST(GameFlow, NextLevelCreditsMoneyThenKillsTheGlobalTasksThenSaves) {
    TempDir dir;
    World world(1, dir.path());
    PlayFixture play(world, false);
    DataManager::instance()->LoadDataAndGetCurrentMoney();  // what the money manager's first frame does
    // Any file left by the setup is removed, so finding it at the end proves that PlayNextLevel
    // saved.
    std::filesystem::remove(dir.File("loc_gd_v2.dat"));
    std::vector<std::string> order;
    // A task count cannot be negative, so -1 would show that the credit handler did not run.
    int tasksAtCredit = -1;
    GameManager::instance()->creditMoneyInFlight.Fill([&] {
        order.push_back("credit");
        tasksAtCredit = world.scheduler().Count();
    });
    DataManager::instance()->currentMoney.Fill([&] {
        order.push_back("save");
        return 12.5f;
    });
    // This task never ends by itself, so it stops running only if it is killed. Being the one task
    // counted inside the credit handler, it also proves that the money is credited while tasks are
    // still alive.
    struct Forever {
        static Task Run() {
            for (;;) co_await NextFrame();
        }
    };
    TaskHandle spinner = world.scheduler().Start(Forever::Run());
    GameManager::instance()->PlayNextLevel();
    EXPECT_EQ(order, (std::vector<std::string>{"credit", "save"}));
    EXPECT_EQ(tasksAtCredit, 1);
    EXPECT_FALSE(world.scheduler().IsRunning(spinner));
    EXPECT_TRUE(std::filesystem::exists(dir.File("loc_gd_v2.dat")));
    EXPECT_EQ(world.sceneLoadCount(), 2);
}

TEST(GameFlow, NextLevelInsideAFrameReloadsAtTheEndOfThatFrame) {
    World world;
    PlayFixture play(world, false);
    struct PressNext : Component {
        void Update() override {
            if (!done) GameManager::instance()->PlayNextLevel();
            done = true;
        }
        bool done = false;
    };
    GameObject* button = world.CreateObject("Next");
    button->AddComponent<PressNext>();
    // The button must outlive the reload it asks for, because its done flag is what prevents a
    // second press in the next frame and with it another reload.
    world.DontDestroyOnLoad(button);
    StepFrames(world, 1);
    EXPECT_EQ(world.sceneLoadCount(), 2);
    // This is the new scene's first frame, where the hand-over starts the day with no call to
    // StartGame from the test.
    StepFrames(world, 1);
    EXPECT_EQ(GameManager::instance()->gameState, GameState::Started);
}

TEST(GameFlow, DeveloperWipeClearsEverySettingBeforeAnyFirstFrame) {
    World world;
    world.settings().SetInt(TextResources::KEY_GAME_LEVEL, 7);
    // Left in place, this 1 would start the day in the first frame.
    world.settings().SetInt(GameManager::KEY_IS_GAME_FROM_NEXT, 1);
    world.settings().SetInt(DataManager::KEY_FIRST_LAUNCH, 1);
    world.RegisterScene(1, "Play", [](World& w) {
        GameObject* go = w.CreateObject("GameManager");
        // Set before the build scope closes: the creation step reads it.
        go->AddComponent<GameManager>()->deleteData = true;
        w.CreateObject("GameplayManager")->AddComponent<GameplayManager>();
    });
    world.LoadScene(1);
    // No frame has run yet, so level 1 in place of 7 shows that the wipe happens during scene
    // creation and before the level is read.
    EXPECT_EQ(GameManager::instance()->currentLevel, 1);
    EXPECT_FALSE(world.settings().HasKey(DataManager::KEY_FIRST_LAUNCH));
    StepFrames(world, 1);
    EXPECT_EQ(GameManager::instance()->gameState, GameState::NotStarted);  // the hand-over is gone too
}

TEST(GameFlow, AStoredLevelIndexOutOfRangeIsRepairedAndNeverOverflows) {
    struct Case {
        int stored, read, next;
    };
    const int top = GameManager::kMaxLevelIndex;
    // A stored -3 reads as 1, and finishing that day stores 2. The top index is valid and reads
    // unchanged, but finishing stores it again, since one more would pass the limit. 2147483647 is
    // lowered to the top when read, so adding 1 to it cannot overflow.
    for (Case c : {Case{-3, 1, 2}, Case{0, 1, 2}, Case{top, top, top}, Case{2147483647, top, top}}) {
        SCOPED_TRACE(c.stored);
        World world;
        world.settings().SetInt(TextResources::KEY_GAME_LEVEL, c.stored);
        // Capturing starts before the fixture is built, because the repair is logged while the
        // fixture sets up the scene.
        LogCapture log;
        PlayFixture play(world, false);
        GameManager* flow = GameManager::instance();
        EXPECT_EQ(flow->currentLevel, c.read);
        EXPECT_EQ(log.Count(LogLevel::Warning, TextResources::KEY_GAME_LEVEL), c.stored == c.read ? 0 : 1);
        flow->StartGame();
        flow->GameFinished();
        EXPECT_EQ(world.settings().GetInt(TextResources::KEY_GAME_LEVEL), c.next);
    }
}
