// Progression and rewards: the pay of a serve, experience and levels, customers per day, the door.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "flow/GameplayManager.h"
#include "platform/Audio.h"
#include "core/TextResources.h"
#include "support/support.h"
#include "tween/CoroutineUtils.h"

using namespace platform;
using testing_support::StepSeconds;

namespace {

// One recorded call of payOut: where the money appears, how many decks there are and what each
// deck is worth.
struct Reward {
    Vector3 position;
    int decks;
    float deckValue;
};

// A play scene with just the progression manager, its serving holder, and recorders for the
// money decks and the displays.
struct GameplayFixture {
    // The world is declared first, so it is built before the other members and destroyed after
    // them. The two pointers below refer to objects it owns, and the handlers keep this fixture's
    // address, so a fixture must not be copied or moved.
    World world;
    GameplayManager* gameplay = nullptr;
    GameObject* holder = nullptr;
    std::vector<Reward> rewards;
    std::vector<float> dayProgress;
    struct Xp {
        float slider;
        int level, xp, maxXp, day;
    };
    std::vector<Xp> xpShown;

    // No frame runs in here, so a test can still prepare the manager before its first-frame work,
    // which then happens in the first Step.
    GameplayFixture() {
        gameplay = world.CreateObject("GameplayManager")->AddComponent<GameplayManager>();
        gameplay->payOut.Fill([this](Vector3 p, int n, float v) { rewards.push_back({p, n, v}); });
        gameplay->showServedFraction.Fill([this](float f) { dayProgress.push_back(f); });
        gameplay->showXP.Fill([this](float s, int lv, int xp, int mx, int d) { xpShown.push_back({s, lv, xp, mx, d}); });
        holder = world.CreateObject("Serving holder");
        // Three different coordinates, so a mixed-up axis would show in the reward's position.
        holder->transform().SetPosition({1, 2, 3});
    }
    void Serve(float p, int price = 10) { gameplay->CustomerServed(holder->transform(), p, price); }
    // Returns the announced levels in the order they were reached. They are compared as doubles
    // because the analytics hold the value in that type. The const_cast is needed to reach
    // analytics() from a const method.
    std::vector<double> LevelEvents() const {
        std::vector<double> out;
        for (auto& e : const_cast<World&>(world).analytics().captured())
            if (e.kind == "design" && std::get<std::string>(e.Get("eventId")) == TextResources::EVENT_ID_EXPERIENCE)
                out.push_back(std::get<double>(e.Get("value")));
        return out;
    }
};

}  // namespace

TEST(Pay, WorkedTableRowByRow) {
    // The deck counts fit (10 * p + tip) / 2 rounded down, with the tip taken from the streak
    // before the serve: streak 4 gives (10 + 7) / 2 = 8.5, so 8. The experience fits 5 * (1 +
    // streakAfter / 10), with the factor held at 2 and halves rounded up: 5.5 becomes 6 and 7.5
    // becomes 8. A p of 0.9999 is not perfect: it earns no tip and resets the streak, and (9.999 +
    // 0) / 2 leaves 4 decks.
    struct Row {
        float p;
        int streakBefore;
        int decks;
        int streakAfter;
        int xp;
    };
    // Defaults and a recipe price of 10; the tip (5, 7, 9.5, 10, 0...) is inside the deck count.
    const Row rows[] = {{1.0f, 0, 7, 1, 6},  {1.0f, 4, 8, 5, 8}, {1.0f, 9, 9, 10, 10}, {1.0f, 15, 10, 16, 10},
                        {0.5f, 3, 2, 0, 5},  {0.15f, 0, 0, 0, 5}, {0.0f, 2, 0, 0, 5},    {0.9999f, 6, 4, 0, 5}};
    for (const Row& r : rows) {
        SCOPED_TRACE("p " + std::to_string(r.p) + ", streak " + std::to_string(r.streakBefore));
        GameplayFixture f;
        // Setting the streak directly, instead of serving that many customers first, keeps the
        // experience and the served counts at what a single serve adds.
        f.gameplay->consecutivePerfectRecipes = r.streakBefore;
        f.Serve(r.p);
        ASSERT_EQ(f.rewards.size(), 1u);  // a reward of 0 decks is still handed over (it spawns nothing)
        EXPECT_EQ(f.rewards[0].decks, r.decks);
        EXPECT_FLOAT_EQ(f.rewards[0].deckValue, 1.0f);
        EXPECT_FLOAT_EQ(f.rewards[0].position.x, 1.0f);
        EXPECT_FLOAT_EQ(f.rewards[0].position.z, 3.0f);
        EXPECT_EQ(f.gameplay->consecutivePerfectRecipes, r.streakAfter);
        EXPECT_EQ(f.gameplay->totalXP, r.xp);
        EXPECT_EQ(f.gameplay->customersServed, 1);
        EXPECT_EQ(f.gameplay->totalCustomersServed, 1);
    }
}

// The first argument is multiplied by a factor that runs from the second argument to the third as
// the fourth goes from 0 to 1. For 0.9 that is 5 * (1 + 0.9 * 1) = 9.5. In the last case the
// factor is 0.5 + 0.5 * 2.5 = 1.75, and 4 * 1.75 = 7.
TEST(Pay, TipMultiplierFormula) {
    EXPECT_FLOAT_EQ(GameplayManager::CalculateValueToAdd(5, 1, 2, 0), 5);
    EXPECT_FLOAT_EQ(GameplayManager::CalculateValueToAdd(5, 1, 2, 0.9f), 9.5f);
    EXPECT_FLOAT_EQ(GameplayManager::CalculateValueToAdd(5, 1, 2, 3), 10);   // clamped above
    EXPECT_FLOAT_EQ(GameplayManager::CalculateValueToAdd(5, 1, 2, -1), 5);   // and below
    EXPECT_FLOAT_EQ(GameplayManager::CalculateValueToAdd(4, 0.5f, 3, 0.5f), 7);
}

TEST(Pay, DayProgressCountsEveryServeAgainstCustomersPerDay) {
    GameplayFixture f;
    f.gameplay->clientsPerDay = 4;
    for (int i = 0; i < 4; ++i) f.Serve(1.0f);
    // Quarters are exact in binary floating point, so the floats can be compared with plain
    // equality.
    EXPECT_EQ(f.dayProgress, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
    EXPECT_EQ(f.gameplay->perfectServes(), 4);
    EXPECT_EQ(f.gameplay->consecutivePerfectRecipes, 4);
}

TEST(Experience, AwardOf2500LevelsUpTwiceWithTwoEvents) {
    GameplayFixture f;
    // The log has to be on before the award, because the level-up cues are played inside AwardXP.
    platform::Audio::instance().SetCueLogEnabled(true);
    // A level takes 1000 here, so 2500 pays for two levels, from 1 to 3, and leaves 500, which
    // shows as a slider of 500 / 1000.
    f.gameplay->AwardXP(2500);
    EXPECT_EQ(f.gameplay->currentLevel, 3);
    EXPECT_EQ(f.gameplay->totalXP, 500);
    EXPECT_EQ(f.LevelEvents(), (std::vector<double>{2, 3}));
    // Each level is heard.
    const auto& cues = platform::Audio::instance().cueLog();
    EXPECT_EQ(std::count_if(cues.begin(), cues.end(), [](const auto& c) { return c.cue == platform::Cue::LevelUp; }), 2);
    ASSERT_FALSE(f.xpShown.empty());
    // Just the last display call is checked, so the manager may refresh the display more than once
    // during an award.
    const auto& last = f.xpShown.back();
    EXPECT_FLOAT_EQ(last.slider, 0.5f);
    EXPECT_EQ(last.level, 3);
    EXPECT_EQ(last.xp, 500);
    EXPECT_EQ(last.maxXp, 1000);
}

TEST(Experience, ExactlyTheRestOfALevelLevelsUpOnceToZero) {
    GameplayFixture f;
    f.gameplay->AwardXP(380);
    EXPECT_TRUE(f.LevelEvents().empty());
    // Brings the total to exactly 1000. The boundary belongs to the next level, so the result is
    // level 2 with 0 and not level 1 with a full bar.
    f.gameplay->AwardXP(1000 - f.gameplay->totalXP);
    EXPECT_EQ(f.gameplay->currentLevel, 2);
    EXPECT_EQ(f.gameplay->totalXP, 0);
    EXPECT_EQ(f.LevelEvents(), std::vector<double>{2});
}

TEST(Experience, FirstFrameShowsTheSavedProgress) {
    GameplayFixture f;
    // The values are day, level and experience, in that order.
    f.gameplay->LoadGameplayManagerData({4, 6, 250});
    // Loading may already have refreshed the display, so the list is emptied to count the first
    // frame's call alone.
    f.xpShown.clear();
    f.world.Step(1.f / 60.f);
    ASSERT_EQ(f.xpShown.size(), 1u);
    EXPECT_FLOAT_EQ(f.xpShown[0].slider, 0.25f);
    EXPECT_EQ(f.xpShown[0].level, 6);
    EXPECT_EQ(f.xpShown[0].day, 4);
    EXPECT_EQ(f.gameplay->GetGameplayeManagerData(), (GameplayManagerData{4, 6, 250}));
}

TEST(Experience, SavedExperienceOfALevelOrMoreBecomesLevelsAsAnAwardMakesThem) {
    // Experience saved before levelUpXpAmount was lowered keeps its progress.
    {
        GameplayFixture f;
        f.gameplay->LoadGameplayManagerData({3, 2, 2500});
        // 2500 is worth two levels, so level 2 becomes 4 with 500 left, and the day is untouched.
        EXPECT_EQ(f.gameplay->GetGameplayeManagerData(), (GameplayManagerData{3, 4, 500}));
        EXPECT_EQ(f.LevelEvents(), (std::vector<double>{3, 4}));
    }

    // A jump of thousands of levels is made at once and announces only its last levels.
    GameplayFixture jump;
    // The product still fits in an int. It pays for 50000 levels on top of level 1 and leaves 7.
    jump.gameplay->LoadGameplayManagerData({0, 1, 50000 * 1000 + 7});
    EXPECT_EQ(jump.gameplay->GetGameplayeManagerData(), (GameplayManagerData{0, 50001, 7}));
    const std::vector<double> events = jump.LevelEvents();
    // Ten events end at 50001, so the first of them is 50001 - 9 = 49992. Without this limit a
    // damaged save could flood the analytics.
    ASSERT_EQ(events.size(), 10u);
    EXPECT_EQ(events.front(), 49992);
    EXPECT_EQ(events.back(), 50001);
}

// Each case loads a save, makes one award and then finishes the day. At the top level the
// experience stops at 999, one short of a level-up, so 998 + 5000 still ends there. A negative
// award stops at 0 and does not take a level back: 30 - 100 gives 0 on level 5.
TEST(Experience, NoInputLoopsOrOverflows) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max(), kMin = std::numeric_limits<int32_t>::min();
    struct Case {
        const char* what;
        GameplayManagerData loaded;
        int32_t award;
        GameplayManagerData after;
    };
    const int32_t top = GameplayManagerData::kMaxLevel, lastDay = GameplayManagerData::kMaxDay;
    const Case cases[] = {
        {"every value at the int32 limit", {kMax, kMax, kMax}, kMax, {lastDay, top, 999}},
        {"every value at the lowest int32", {kMin, kMin, kMin}, kMin, {0, 1, 0}},
        {"experience near 2^31 on level 1", {0, 1, kMax - 5}, 10, {0, top, 999}},
        {"the top level counts no further", {2, top, 998}, 5000, {2, top, 999}},
        {"a negative award takes nothing below 0", {2, 5, 30}, -100, {2, 5, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameplayFixture f;
        f.gameplay->LoadGameplayManagerData(c.loaded);
        f.gameplay->AwardXP(c.award);
        f.gameplay->DayFinished();  // the last day stays the last
        // The table lists the day before DayFinished, which adds one unless the last day is
        // already reached.
        GameplayManagerData want = c.after;
        if (want.currentDay < lastDay) want.currentDay += 1;
        EXPECT_EQ(f.gameplay->GetGameplayeManagerData(), want);
        EXPECT_LE(f.LevelEvents().size(), 20u);  // two calls, each announcing at most ten levels
        EXPECT_GE(f.gameplay->clientsPerDay, 1);  // a day always has customers
    }
}

TEST(CustomersPerDay, GrowWithTheDayUpToTheLimitThenFallBack) {
    struct Case {
        int day;
        int clients;
    };
    // Once the grown number would pass the limit of 20, the day falls back to the starting 10 and
    // is not held at 20: day 8 has 19 customers, day 9 has 10 again.
    for (Case c : {Case{0, 10}, Case{1, 11}, Case{5, 16}, Case{8, 19}, Case{9, 10}, Case{30, 10}}) {
        GameplayFixture f;
        // The limit is set before loading, because the load works out the customers of the day.
        f.gameplay->maxiumumClientsPerDay = 20;
        f.gameplay->LoadGameplayManagerData({c.day, 1, 0});
        EXPECT_EQ(f.gameplay->clientsPerDay, c.clients) << "day " << c.day;
    }
    {
        GameplayFixture defaults;  // with the class's limit of 1.2 nothing grows
        defaults.gameplay->LoadGameplayManagerData({5, 1, 0});
        EXPECT_EQ(defaults.gameplay->clientsPerDay, 10);
    }
    // A second load in the same scene grows from the scene's value, not from the grown one.
    GameplayFixture twice;
    twice.gameplay->maxiumumClientsPerDay = 20;
    twice.gameplay->LoadGameplayManagerData({5, 1, 0});
    twice.gameplay->LoadGameplayManagerData({5, 1, 0});
    EXPECT_EQ(twice.gameplay->clientsPerDay, 16);
}

TEST(Door, SwingsOpenOverTwoSecondsInLocalSpaceAndClosesAgain) {
    GameplayFixture f;
    f.world.CreateObject("Tweens")->AddComponent<CoroutineUtils>();
    GameObject* frame = f.world.CreateObject("Door frame");
    // The frame is turned by 30 degrees so that local and world rotation differ: a door open at 90
    // in its frame stands at 120 in the world, and a swing made in world space would fail the
    // check.
    frame->transform().SetRotation(Euler({0, 30, 0}));
    GameObject* door = f.world.CreateObject("Door", &frame->transform());
    f.gameplay->sceneDoor = *door;
    f.gameplay->openDoorRotation = {0, 90, 0};
    f.gameplay->closeDoorRotation = {0, 0, 0};

    f.gameplay->OnStartGame();
    // Half of the two seconds. The wide range below accepts an eased swing as well as a linear
    // one, but not a door that jumps or has yet to move.
    StepSeconds(f.world, 1.0);
    const float halfway = EulerAngles(door->transform().localRotation()).y;
    EXPECT_GT(halfway, 20.0f);
    EXPECT_LT(halfway, 70.0f);
    // This makes 2.1 seconds in all, a little more than the swing takes, so frame rounding cannot
    // leave it just short of its end.
    StepSeconds(f.world, 1.1);
    EXPECT_NEAR(EulerAngles(door->transform().localRotation()).y, 90.0f, 1e-3);

    f.gameplay->ChangeDoorState(false);
    StepSeconds(f.world, 2.1);
    const float closed = EulerAngles(door->transform().localRotation()).y;
    // An angle a hair below zero reads as almost 360, so both ends of the circle count as closed.
    EXPECT_TRUE(closed < 1e-3f || closed > 360.0f - 1e-3f) << closed;
}

TEST(Door, NoDoorInTheSceneWarnsOnce) {
    GameplayFixture f;
    testing_support::LogCapture log;
    // Both calls go through without a door, and the second adds no warning, so a scene that has
    // none does not fill the log.
    f.gameplay->ChangeDoorState(true);
    f.gameplay->ChangeDoorState(false);
    EXPECT_EQ(log.Count(LogLevel::Warning, "no door"), 1);
}
