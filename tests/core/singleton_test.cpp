// The manager base: lazy registration with a temporary instance, duplicates, survival of loads,
// and one initialisation per class per run.
#include <gtest/gtest.h>

#include "flow/DataManager.h"
#include "flow/GameManager.h"
#include "flow/GameplayManager.h"
#include "flow/LevelManager.h"
#include "flow/SessionManager.h"
#include "support/support.h"

using namespace platform;
using testing_support::LogCapture;

namespace {
// A manager of the base's defaults that counts its initialisations.
struct ProbeManager : MonoSingleton<ProbeManager> {
    static constexpr const char* kClassName = "ProbeManager";
    static inline int inits = 0;
    void Init() override {
        ++inits;
        MonoSingleton<ProbeManager>::Init();
    }
};
// A manager of one scene: its Init keeps it from surviving loads, and counts itself.
struct SceneProbe : MonoSingleton<SceneProbe> {
    static constexpr const char* kClassName = "SceneProbe";
    static inline int inits = 0;
    void Init() override {
        ++inits;
        persistOnSceneLoad = false;
        MonoSingleton<SceneProbe>::Init();
    }
};
}  // namespace

TEST(MonoSingleton, MissingInstanceIsCreatedOnceWithOneWarning) {
    World world;
    LogCapture log;
    GameManager* first = GameManager::instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gameObject().name, "Temp Instance of GameManager");
    EXPECT_EQ(log.Count(LogLevel::Warning, "No instance of GameManager, a temporary one is created."), 1);
    EXPECT_TRUE(GameManager::isTemporaryInstance());
    EXPECT_FALSE(GameplayManager::isTemporaryInstance());  // the flag is per class

    EXPECT_EQ(GameManager::instance(), first);
    EXPECT_EQ(log.Count(LogLevel::Warning, "No instance of"), 1);
}

TEST(MonoSingleton, DuplicateRemovesItsComponentAndFirstStaysRegistered) {
    World world;
    LogCapture log;
    auto* first = world.CreateObject("Levels A")->AddComponent<LevelManager>();
    GameObject* second = world.CreateObject("Levels B");
    second->AddComponent<LevelManager>();
    EXPECT_EQ(log.Count(LogLevel::Error, "Another instance of LevelManager is already exist! Destroying self..."), 1);
    EXPECT_EQ(second->GetComponent<LevelManager>(), nullptr);
    EXPECT_FALSE(second->isDestroyed());  // the scene object stays
    EXPECT_EQ(LevelManager::instance(), first);
}

TEST(MonoSingleton, AfterSceneLoadTheNewObjectIsRegisteredWithoutSecondInit) {
    World world;
    ProbeManager::inits = 0;
    world.RegisterScene(1, "Play", [](World& w) { w.CreateObject("Probe")->AddComponent<ProbeManager>(); });
    world.LoadScene(1);
    ProbeManager* before = ProbeManager::instance();
    EXPECT_EQ(ProbeManager::inits, 1);
    // The probe keeps the default flag, so it survives: a second load adds a duplicate that removes itself.
    EXPECT_TRUE(before->gameObject().survivesSceneLoad());

    SceneProbe::inits = 0;
    world.RegisterScene(2, "Other", [](World& w) { w.CreateObject("Scene probe")->AddComponent<SceneProbe>(); });
    world.LoadScene(2);
    const Ref<SceneProbe> first = SceneProbe::instance();
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->gameObject().survivesSceneLoad());
    world.LoadScene(2);  // the scene probe does not survive: the new scene's object takes over
    EXPECT_FALSE(first) << "the first scene's object went with its scene";
    SceneProbe* second = SceneProbe::instance();
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->IsAlive());
    EXPECT_EQ(world.FindObjectsOfType<SceneProbe>().size(), 1u);
    EXPECT_EQ(SceneProbe::inits, 1) << "Init runs once per class per run, not once per scene";
    EXPECT_EQ(ProbeManager::instance(), before);
    EXPECT_EQ(ProbeManager::inits, 1);
}

TEST(MonoSingleton, NewWorldIsANewRun) {
    ProbeManager::inits = 0;
    {
        World world;
        world.CreateObject("Probe")->AddComponent<ProbeManager>();
    }
    World world;
    world.CreateObject("Probe")->AddComponent<ProbeManager>();
    EXPECT_EQ(ProbeManager::inits, 2);
}

TEST(MonoSingleton, SessionManagerSurvivesThePlaySceneLoad) {
    World world;
    world.RegisterScene(0, "Startup", [](World& w) { w.CreateObject("Session")->AddComponent<SessionManager>(); });
    world.RegisterScene(1, "Play", [](World& w) { w.CreateObject("GameManager")->AddComponent<GameManager>(); });
    world.LoadScene(0);
    SessionManager* session = SessionManager::instance();
    world.LoadScene(1);
    EXPECT_EQ(SessionManager::instance(), session);
    EXPECT_TRUE(session->IsAlive());
}

TEST(MonoSingleton, ManagersWithOwnCreationStepRegisterLazilyAndNeverSurvive) {
    World world;
    LogCapture log;
    world.RegisterScene(1, "Play", [](World& w) {
        w.CreateObject("Data A")->AddComponent<DataManager>();
        w.CreateObject("Data B")->AddComponent<DataManager>();
    });
    world.LoadScene(1);
    EXPECT_EQ(log.Errors(), 0);  // duplicates of a lazily registered manager go unnoticed
    DataManager* data = DataManager::instance();
    EXPECT_EQ(data->gameObject().name, "Data A");
    EXPECT_FALSE(data->gameObject().survivesSceneLoad());  // its Init's flag has no effect
    EXPECT_FALSE(DataManager::isTemporaryInstance());
}
