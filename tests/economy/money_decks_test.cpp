// Money decks: the pool, the spawning of rewards one deck at a time, the tumble under physics, the
// flight to the money display, the credit on arrival, and no pay lost to timing or to the next day.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "flow/DataManager.h"
#include "flow/GameManager.h"
#include "flow/GameplayManager.h"
#include "platform/Camera.h"
#include "core/save/SaveFileStore.h"
#include "core/TextResources.h"
#include "economy/MoneyBunchManager.h"
#include "economy/MoneyDeckLook.h"
#include "economy/MoneyManager.h"
#include "platform/Physics.h"
#include "scenes/Wiring.h"
#include "support/support.h"
#include "tween/CoroutineUtils.h"
#include "ui/MenuInterface.h"

namespace {

namespace fs = std::filesystem;
using platform::GameObject;
using platform::Vector3;
using platform::World;

// Fifty frames a second: the tenth between two decks is five frames, and spawn times below are
// held to within one frame of it.
constexpr float kFrame = 0.02f;

// The pool calls the builder once for each deck it makes. The MoneyDeckController is the part it
// can't do without: with a template that builds none, the spawner logs an error and its pool stays
// empty.
platform::Template DeckTemplate() {
    return {"MoneyDeck", [](World& world) {
                GameObject* deck = world.CreateObject("MoneyDeck");
                deck->AddComponent<platform::BoxCollider>()->size = {0.3f, 0.08f, 0.16f};
                deck->AddComponent<platform::Rigidbody>()->mass = 0.1f;
                auto* controller = deck->AddComponent<MoneyDeckController>();
                controller->animationSpeed = 25;
                controller->rotationDir = {0, 1, 0};
                controller->targetScale = Vector3(0.3f);
                return deck;
            }};
}

// The money side of a play scene; the collect point sits 4 units above the counter.
struct MoneyScene {
    MenuInterface ui;
    MoneyManager* money = nullptr;
    MoneyBunchManager* bunch = nullptr;
};

// The spawner gets its template between BeginBuild and EndBuild, because the pool is filled from
// the template and must find it set. WireScene comes after every object is made, and one frame
// runs before a test gets the scene.
MoneyScene BuildMoneyScene(World& world, platform::Template deck) {
    MoneyScene scene;
    world.CreateObject("Tweens")->AddComponent<CoroutineUtils>();
    world.CreateObject("Data")->AddComponent<DataManager>();
    world.CreateObject("Gameplay")->AddComponent<GameplayManager>();
    GameObject* eye = world.CreateObject("Camera");
    eye->AddComponent<platform::Camera>()->isMainCamera = true;
    eye->transform().SetPosition({0, 6, -8});
    scene.ui = BuildMenuInterface(world);
    scene.money = world.CreateObject("Money")->AddComponent<MoneyManager>();
    world.BeginBuild();
    GameObject* go = world.CreateObject("MoneyBunch");
    scene.bunch = go->AddComponent<MoneyBunchManager>();
    scene.bunch->moneyDeckTemplate = std::move(deck);
    world.EndBuild();
    WireScene(world);
    testing_support::StepFrames(world, 1, kFrame);
    // The tumble test looks for flying decks around this same point, so the two positions have to
    // change together.
    scene.ui.menu->moneyCollectTr->transform().SetPosition({0, 4, 0});
    return scene;
}

class MoneyDecksTest : public testing::Test {
protected:
    explicit MoneyDecksTest(std::string dataFolder = {}) : world(7, std::move(dataFolder)) {}

    void SetUp() override {
        MoneyScene scene = BuildMoneyScene(world, DeckTemplate());
        ui = scene.ui;
        money = scene.money;
        bunch = scene.bunch;
    }

    // A deck is active from its spawn until it lands or is credited early; the inactive ones are
    // free in the pool.
    int ActiveDecks() const {
        int n = 0;
        for (const MoneyDeckModel& d : bunch->spawnedDecks) n += d.obj->activeSelf() ? 1 : 0;
        return n;
    }
    // Decks of value 1: each credit adds 0.5, so the balance counts the arrivals.
    int Arrived() const { return static_cast<int>(money->currentMoney / 0.5f + 0.5f); }
    // A deck that lands leaves the first count and enters the second, so the sum doesn't drop:
    // three in the air with a balance of 1.0 give 3 + 2 = 5. This holds only for decks of value 1
    // and a balance that started at 0.
    int Spawned() const { return ActiveDecks() + Arrived(); }
    void Step(double seconds) { testing_support::StepSeconds(world, seconds, kFrame); }

    World world;
    MenuInterface ui;
    MoneyManager* money = nullptr;
    MoneyBunchManager* bunch = nullptr;
};

TEST_F(MoneyDecksTest, CreationFillsThePoolWithInactiveDecks) {
    // The growth test below relies on this starting size when it asks for 25.
    ASSERT_EQ(bunch->spawnedDecks.size(), 20u);
    EXPECT_EQ(ActiveDecks(), 0);
    EXPECT_EQ(&bunch->spawnedDecks[0].obj->transform().parent()->gameObject(), &bunch->gameObject());
}

TEST_F(MoneyDecksTest, DecksSpawnATenthApartAndARewardRequestedMeanwhileFollowsInFull) {
    const double start = world.time();
    bunch->InitMoneyBunch({0, 0, 0}, 7, 1);
    // No frame has been stepped yet, so the first deck has to come from within the InitMoneyBunch
    // call itself.
    std::vector<double> spawnTimes{world.time() - start};  // the first deck comes at once
    ASSERT_EQ(Spawned(), 1);
    bool secondRequested = false;
    // The tenth deck is due at 0.9, which leaves 0.3 s in which an eleventh would show up.
    while (world.time() - start < 1.2) {
        world.Step(kFrame);
        // The small margin is for rounding: 25 steps of 0.02 may add up to slightly less than 0.5.
        // At that time the seventh deck, due at 0.6, is still to come, so the second reward must
        // wait.
        if (!secondRequested && world.time() - start >= 0.5 - 1e-6) {
            bunch->InitMoneyBunch({1, 0, 0}, 3, 1);
            secondRequested = true;
            EXPECT_TRUE(bunch->isSpawning);
            // The count leaves out the reward being spawned, so it is 1 here and not 2.
            EXPECT_EQ(bunch->waitingRewardCount(), 1);
        }
        while (static_cast<int>(spawnTimes.size()) < Spawned()) spawnTimes.push_back(world.time() - start);
    }
    ASSERT_EQ(spawnTimes.size(), 10u);
    // The waiting reward keeps the rhythm: the first one ends with deck 6 at 0.6 and the second
    // one's decks follow at 0.7, 0.8 and 0.9.
    for (int i = 0; i < 10; ++i) EXPECT_NEAR(spawnTimes[i], 0.1 * i, kFrame + 1e-6) << "deck " << i;
    EXPECT_FALSE(bunch->isSpawning);
    Step(4);
    EXPECT_EQ(ActiveDecks(), 0);
    EXPECT_FLOAT_EQ(money->currentMoney, 10 * 0.5f);  // both rewards paid in full
}

// A flag left set here would make the next reward wait behind one that has no deck to spawn.
TEST_F(MoneyDecksTest, ARewardOfNoDecksEndsAtOnce) {
    bunch->InitMoneyBunch({0, 0, 0}, 0, 1);
    EXPECT_FALSE(bunch->isSpawning);
    EXPECT_EQ(ActiveDecks(), 0);
}

TEST_F(MoneyDecksTest, DecksTumbleUnderPhysicsThenFlyAndCreditOnArrival) {
    bunch->InitMoneyBunch({0, 0, 0}, 3, 1);
    MoneyDeckModel& first = bunch->spawnedDecks[0];
    auto* body = first.obj->GetComponent<platform::Rigidbody>();
    ASSERT_TRUE(first.obj->activeSelf());
    EXPECT_FALSE(body->isKinematic);
    const float spawnY = first.obj->transform().position().y;
    Step(0.4);  // under the shortest random wait: still falling
    EXPECT_LT(first.obj->transform().position().y, spawnY - 0.3f);
    EXPECT_FALSE(body->isKinematic);

    float last = money->currentMoney;
    bool pulsed = false;
    // The limit is on the world's own clock, which already includes the frame of the set-up and
    // the 0.4 s above.
    while (world.time() < 4) {
        world.Step(kFrame);
        const float delta = money->currentMoney - last;
        if (delta != 0) {
            // Two decks landing in one frame give 1.0 and still pass; a part of a deck's pay would
            // not.
            EXPECT_FLOAT_EQ(std::fmod(delta, 0.5f), 0.0f);  // 0.5 per deck of value 1
        }
        last = money->currentMoney;
        for (const MoneyDeckModel& d : bunch->spawnedDecks) {
            // Within 2 units of the collect point a deck must be in its flight, where physics no
            // longer moves it.
            if (d.obj->activeSelf() && glm::distance(d.obj->transform().position(), Vector3(0, 4, 0)) < 2.0f) {
                EXPECT_TRUE(d.obj->GetComponent<platform::Rigidbody>()->isKinematic);
            }
        }
        // The icon may be back at its normal size when the loop ends, so a change seen in any
        // frame is remembered.
        pulsed = pulsed || ui.menu->moneyIcone->transform().localScale() != Vector3(1);
    }
    EXPECT_FLOAT_EQ(money->currentMoney, 1.5f);
    EXPECT_EQ(ActiveDecks(), 0);
    EXPECT_TRUE(pulsed);
}

// The game's own decks tumble on a layer that only shows: where nothing is drawn they are not
// simulated, and the pay still arrives on the same frames.
TEST(MoneyDeckTumble, ChangesNothingOfWhenThePayArrives) {
    // Plays the same reward with the same world seed, drawn or not, and returns when the balance
    // changed. Only the drawn flag differs between the two runs, so any difference in the result
    // comes from the tumble.
    auto arrivals = [](bool drawn) {
        World world(7, {});
        world.SetDrawn(drawn);
        world.system<platform::Physics>().SetCosmeticLayer(TextResources::LAYER_MONEY_DECK);
        GameObject* counter = world.CreateObject("Counter");
        // The box is 1 high and centred at -0.5, so the counter's top lies at height 0.
        counter->transform().SetPosition({0, -0.5f, 0});
        counter->AddComponent<platform::BoxCollider>()->size = {4, 1, 4};
        MoneyScene scene = BuildMoneyScene(world, MoneyDeckTemplate(MoneyDeckLook{}));
        scene.bunch->InitMoneyBunch({0, 1, 0}, 6, 1);  // put from 1 to 2 units above the counter
        std::vector<std::pair<int, float>> credits;  // frame, balance
        float tumbledY = 1;
        for (int frame = 0; frame < 300; ++frame) {
            world.Step(kFrame);
            // Frame 20 is the 21st step, 0.42 s in: time enough to fall below 0.5 when simulated,
            // while an unsimulated deck is still at its spawn height of 1 or more.
            if (frame == 20) tumbledY = scene.bunch->spawnedDecks[0].obj->transform().position().y;
            // The first frame is stored whatever the balance, then only the frames that change it,
            // so equal lists mean equal amounts on equal frames.
            if (credits.empty() || credits.back().second != scene.money->currentMoney)
                credits.emplace_back(frame, scene.money->currentMoney);
        }
        EXPECT_FLOAT_EQ(scene.money->currentMoney, 3) << "every deck arrived";
        EXPECT_EQ(tumbledY < 0.5f, drawn) << "the first deck fell to the counter only where it shows";
        return credits;
    };
    EXPECT_EQ(arrivals(true), arrivals(false));
}

TEST_F(MoneyDecksTest, TwentyFiveDecksGrowThePoolToTwentyFive) {
    // The original decks are remembered to show that growth adds new ones behind them and neither
    // replaces nor reorders any.
    std::vector<GameObject*> pooled;
    for (const MoneyDeckModel& d : bunch->spawnedDecks) pooled.push_back(d.obj.Get());
    // Far enough that no deck is back in the pool before the last one is out.
    ui.menu->moneyCollectTr->transform().SetPosition({0, 100, 0});
    bunch->InitMoneyBunch({0, 0, 0}, 25, 1);
    // The 25th deck is due at 2.4 s.
    Step(2.5);
    ASSERT_EQ(bunch->spawnedDecks.size(), 25u);
    for (size_t i = 0; i < pooled.size(); ++i) EXPECT_EQ(bunch->spawnedDecks[i].obj.Get(), pooled[i]);
    EXPECT_EQ(bunch->peakInUse(), 25);
    Step(6);
    EXPECT_FLOAT_EQ(money->currentMoney, 12.5f);
    EXPECT_EQ(bunch->spawnedDecks.size(), 25u);  // free decks are reused, not added
    bunch->InitMoneyBunch({0, 0, 0}, 5, 1);
    Step(1);
    EXPECT_EQ(bunch->spawnedDecks.size(), 25u);
    EXPECT_EQ(bunch->peakInUse(), 25);  // the most at once, not the decks taken in all
}

TEST_F(MoneyDecksTest, PendingRewardsAreCreditedBeforeTheTasksDie) {
    bunch->InitMoneyBunch({0, 0, 0}, 7, 1);
    Step(0.25);  // three decks out, four to come
    bunch->InitMoneyBunch({0, 0, 0}, 5, 2);  // waits
    ASSERT_EQ(bunch->waitingRewardCount(), 1);
    // This pays all three kinds at once: decks in the air, decks of the current reward not yet
    // spawned, and the reward that waits. It also frees the decks and clears the spawning state,
    // since the tasks killed next can no longer do either.
    bunch->CreditPendingRewards();
    EXPECT_FLOAT_EQ(money->currentMoney, (7 * 1 + 5 * 2) * 0.5f);
    EXPECT_EQ(ActiveDecks(), 0);
    EXPECT_FALSE(bunch->isSpawning);
    EXPECT_EQ(bunch->waitingRewardCount(), 0);
    world.scheduler().KillAll();
    Step(3);
    EXPECT_FLOAT_EQ(money->currentMoney, 8.5f);  // nothing counted twice
    bunch->InitMoneyBunch({0, 0, 0}, 1, 1);  // and the spawner works again
    Step(3);
    EXPECT_FLOAT_EQ(money->currentMoney, 9.0f);
}

// The spawner is built a second time beside the fixture's own, with a template whose object is no
// deck. Its three decks' worth must reach the same MoneyManager without any deck to carry it.
TEST_F(MoneyDecksTest, WithoutADeckTemplateThePayStillReachesTheBalance) {
    testing_support::LogCapture log;
    world.BeginBuild();
    GameObject* go = world.CreateObject("BareSpawner");
    auto* bare = go->AddComponent<MoneyBunchManager>();
    bare->moneyDeckTemplate.name = "NoController";
    bare->moneyDeckTemplate.build = [](World& w) { return w.CreateObject("NotADeck"); };
    world.EndBuild();
    EXPECT_EQ(log.Count(platform::LogLevel::Error, "has no MoneyDeckController"), 1);
    EXPECT_TRUE(bare->spawnedDecks.empty());
    bare->InitMoneyBunch({0, 0, 0}, 3, 1);
    // Three payments a tenth apart are due by 0.2 s, with no flight to wait for.
    Step(0.35);
    EXPECT_FLOAT_EQ(money->currentMoney, 1.5f);
    EXPECT_TRUE(bare->spawnedDecks.empty());
}

// The next day's reload: the save written by Next holds the money that was still in the air.
struct WithDataFolder {
    testing_support::TempDir dir;  // made before the world that keeps its files there
};
// Bases are built in the order listed and destroyed in reverse, so the folder exists when its path
// is passed on and outlives the world. Swapping the two would read the path of a folder not yet
// made.
class MoneyDecksNextDayTest : protected WithDataFolder, public MoneyDecksTest {
protected:
    MoneyDecksNextDayTest() : MoneyDecksTest(dir.path()) {}
};

TEST_F(MoneyDecksNextDayTest, NextPressedWhileDecksFlySavesThem) {
    // An empty scene 0 gives the next day something to load.
    world.RegisterScene(0, "play", [](World&) {});
    bunch->InitMoneyBunch({0, 0, 0}, 7, 1);
    Step(0.3);
    // Nothing has landed yet, so the 3.5 read from the save below can only be the seven decks' pay
    // added to it.
    ASSERT_FLOAT_EQ(money->currentMoney, 0.0f);
    GameManager::instance()->PlayNextLevel();
    world.Step(kFrame);
    save::SaveFileStore store(dir.File("loc_gd_v2.dat"));
    const save::LoadReport report = store.Load();
    ASSERT_TRUE(report.data.has_value()) << report.problem;
    EXPECT_FLOAT_EQ(report.data->money, 3.5f);
}

TEST_F(MoneyDecksNextDayTest, SavesHoldThePayStillInTheAirAndNeverCountItTwice) {
    save::SaveFileStore store(dir.File("loc_gd_v2.dat"));
    bunch->InitMoneyBunch({0, 0, 0}, 7, 1);
    Step(0.25);  // three decks out, four to come
    bunch->InitMoneyBunch({0, 0, 0}, 5, 2);  // waits
    ASSERT_FLOAT_EQ(money->currentMoney, 0.0f);
    // Pausing writes a save. The balance itself is still 0 here, so the 8.5 in the file is all pay
    // not yet landed.
    world.Pause(true);
    EXPECT_FLOAT_EQ(store.Load().data->money, (7 * 1 + 5 * 2) * 0.5f);
    world.Pause(false);
    Step(5);  // every deck lands
    ASSERT_FLOAT_EQ(money->currentMoney, 8.5f);
    // Losing focus saves again, now with all pay in the balance; pay still counted as in flight
    // would push the file above 8.5.
    world.Focus(false);
    EXPECT_FLOAT_EQ(store.Load().data->money, 8.5f);
}

TEST_F(MoneyDecksNextDayTest, EveryServeIsSavedWithItsPayAndExperience) {
    platform::Transform& holder = world.CreateObject("Holder")->transform();
    GameplayManager* gameplay = GameplayManager::instance();
    // With any earlier save gone, the file read below must have been written by CustomerServed
    // itself.
    fs::remove(dir.File("loc_gd_v2.dat"));
    gameplay->CustomerServed(holder, 1.0f, 10);
    const save::LoadReport report = save::SaveFileStore(dir.File("loc_gd_v2.dat")).Load();
    ASSERT_TRUE(report.data.has_value()) << report.problem;
    EXPECT_GT(report.data->money, 0.0f);
    // No frame has passed since the serve, so no deck has landed and the saved money is exactly
    // the pay in flight.
    EXPECT_FLOAT_EQ(report.data->money, bunch->PayInFlight());
    EXPECT_EQ(report.data->gameplayManagerData->totalXP, gameplay->totalXP);
    // Without this the comparison above would also pass with no experience gained, as 0 equal to
    // 0.
    EXPECT_GT(gameplay->totalXP, 0);
}

}  // namespace
