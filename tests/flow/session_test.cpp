// The start-up scene, the field-of-view fit and the analytics calls.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

#include "flow/GameManager.h"
#include "flow/GameplayManager.h"
#include "flow/SessionManager.h"
#include "core/TextResources.h"
#include "core/sdk/SocialSdk.h"
#include "core/sdk/TXAnalytics.h"
#include "platform/Camera.h"
#include "support/flow_scenes.h"
#include "support/support.h"

using namespace platform;
using testing_support::LogCapture;
using testing_support::RegisterBothScenes;
using testing_support::StepFrames;
using testing_support::StepSeconds;
using testing_support::TempDir;

namespace {

// std::get throws when the value holds another type, so a field sent with the wrong type fails the
// test instead of being converted.
std::string Str(const AnalyticsEvent& e, const std::string& key) { return std::get<std::string>(e.Get(key)); }
// Asks for exactly int64_t: a number stored as a double throws here even if its value is right.
int64_t Int(const AnalyticsEvent& e, const std::string& key) { return std::get<int64_t>(e.Get(key)); }

// Returns copies in the order of capture, so index 0 is the earliest event of that kind and the
// list stays valid while the world sends more. The const_cast is there because analytics() is
// called on a const World; nothing is changed through it.
std::vector<AnalyticsEvent> OfKind(const World& w, const std::string& kind) {
    std::vector<AnalyticsEvent> out;
    for (auto& e : const_cast<World&>(w).analytics().captured())
        if (e.kind == kind) out.push_back(e);
    return out;
}

}  // namespace

TEST(FieldOfView, FitsTheScreenWithinTheLimits) {
    struct Case {
        int w, h;
        float fov;
    };
    // The value is the base times the screen's height/width over 16/9, held between the last two
    // arguments. 720x1440 gives 60 * 2 / 1.778 = 67.5 and is cut to 65; 900x1500 gives 56.25 and
    // is raised to 60.
    for (Case c : {Case{1080, 1920, 60}, Case{1080, 2400, 65}, Case{1536, 2048, 60}, Case{720, 1440, 65},
                   Case{1170, 2532, 65}, Case{900, 1500, 60}})
        EXPECT_FLOAT_EQ(FitFieldOfView(c.w, c.h, 60, 60, 65), c.fov) << c.w << "x" << c.h;
    // Unclamped, the formula itself: 1080x2400 gives 75, 1536x2048 gives 45; 1000x1700 lies in between.
    EXPECT_NEAR(FitFieldOfView(1080, 2400, 60, 0, 1000), 75.0f, 1e-4);
    EXPECT_NEAR(FitFieldOfView(1536, 2048, 60, 0, 1000), 45.0f, 1e-4);
    // 1700/900 over 16/9 is 1.0625, and 60 times that is 63.75. This lies between both limits, so
    // it shows the scaling itself with the real limits in force.
    EXPECT_NEAR(FitFieldOfView(900, 1700, 60, 60, 65), 63.75f, 1e-4);
}

// The view of the design screen (its base field of view on a 9:16 screen) lies inside the centred
// safe area of every screen, and fills it on one axis: nothing of the counter is cut, nothing is
// shown needlessly small.
TEST(FieldOfView, ShowsTheDesignViewInsideTheCentredSafeArea) {
    struct Case {
        int w, h;
        Insets insets;
    };
    // The list mixes screens of exactly 9:16, taller ones and a wider one, and two with unequal
    // insets, where the safe area has to be centred before the view is fitted into it.
    for (Case c : {Case{540, 960, {}}, Case{1080, 2400, {}}, Case{768, 1024, {}}, Case{1080, 2520, {}},
                   Case{390, 844, {47, 0, 34, 0}}, Case{1080, 2400, {0, 120, 0, 40}}, Case{405, 720, {}}}) {
        World world;
        world.screen().insets = c.insets;
        world.screen().Resize(c.w, c.h);
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        auto* cam = world.CreateObject("Camera")->AddComponent<Camera>();
        cam->fieldOfView = FieldOfViewToShowDesign(world.screen(), 60);
        // The fit may widen the view but not narrow it below the base of 60; the small slack is
        // for float rounding.
        EXPECT_GE(cam->fieldOfView, 60 - 1e-3f);
        // Half of the 60 degree base. At distance 1 the design view reaches tan 30 = 0.577 up and
        // down, and 9/16 of that, 0.325, to each side.
        const float tanHalf = std::tan(30.f * 3.14159265f / 180.f);
        const Rect room = world.screen().centredSafeArea();
        // The bounds start inside out, so the first projected corner replaces both of them.
        Vector2 lo(1e9f), hi(-1e9f);
        for (float sx : {-1.f, 1.f})
            for (float sy : {-1.f, 1.f}) {
                // Projects a corner of the design view through the fitted camera. After the four
                // corners, lo and hi span the pixels that the view covers.
                const Vector3 p = cam->WorldToScreenPoint({sx * tanHalf * 9 / 16, sy * tanHalf, 1});
                lo = glm::min(lo, Vector2(p));
                hi = glm::max(hi, Vector2(p));
            }
        EXPECT_GE(lo.x, room.x - 0.5f);
        EXPECT_GE(lo.y, room.y - 0.5f);
        EXPECT_LE(hi.x, room.x + room.width + 0.5f);
        EXPECT_LE(hi.y, room.y + room.height + 0.5f);
        // One axis has to match within a pixel. On 1080x2400 the view is 1080 wide and 1920 high,
        // so the width fills; on 768x1024 it is 576 wide and 1024 high, so the height does.
        const bool fillsWidth = std::abs(hi.x - lo.x - room.width) < 1;
        const bool fillsHeight = std::abs(hi.y - lo.y - room.height) < 1;
        EXPECT_TRUE(fillsWidth || fillsHeight) << "the view is " << hi.x - lo.x << "x" << hi.y - lo.y;
    }
}

TEST(SessionFlow, FitsTheViewAgainOnEveryResizeAndForTheNextDaysCamera) {
    World world;
    RegisterBothScenes(world);
    world.LoadScene(0);
    // One second is well past the half-second delay before the play scene loads.
    StepSeconds(world, 1.0);
    ASSERT_EQ(world.activeSceneIndex(), 1);
    EXPECT_FLOAT_EQ(Camera::main()->fieldOfView, 60);
    world.screen().Resize(1080, 2400);
    // The new size takes effect in a frame, not inside Resize, so one step is needed before the
    // camera is read.
    StepFrames(world, 1);
    // The fit works on tangents: 2400/1080 is 1.25 times 16/9, and 2 * atan(1.25 * tan 30) = 71.64
    // degrees. Scaling the angle itself would give 75.
    EXPECT_NEAR(Camera::main()->fieldOfView, 71.64f, 0.01f);
    world.screen().Resize(768, 1024);  // wider than 9:16: the base value
    StepFrames(world, 1);
    EXPECT_FLOAT_EQ(Camera::main()->fieldOfView, 60);
    world.screen().Resize(1080, 2400);
    StepFrames(world, 1);
    // A handle that turns false once its camera is destroyed. The check below needs it, because an
    // old camera that lived on would still hold 71.64 and let the last expectation pass.
    Ref<Camera> first(*Camera::main());
    GameManager::instance()->PlayNextLevel();
    StepFrames(world, 3);
    ASSERT_NE(Camera::main(), nullptr);
    ASSERT_FALSE(first) << "the next day has a camera of its own";
    EXPECT_NEAR(Camera::main()->fieldOfView, 71.64f, 0.01f) << "the next day's camera is fitted too";
}

TEST(SessionFlow, LoadsThePlaySceneHalfASecondAfterTheFirstFrameAndFitsTheView) {
    World world;
    LogCapture log;
    RegisterBothScenes(world);
    world.screen().Resize(1080, 2400);
    world.LoadScene(0);
    // Taken in the start-up scene and used after the play scene has loaded, so the test also
    // relies on the session outliving the scene change.
    SessionManager* session = SessionManager::instance();
    // 0.45 s is short of the delay and the next 0.15 s brings the total to 0.6 s, so the two
    // checks bracket the half second without depending on the exact frame.
    StepSeconds(world, 0.45, 1.f / 60.f);
    EXPECT_EQ(world.activeSceneIndex(), 0);
    StepSeconds(world, 0.15, 1.f / 60.f);
    EXPECT_EQ(world.activeSceneIndex(), 1);
    EXPECT_NE(world.FindObjectOfType<GameManager>(), nullptr);
    // The clamp's 65 would cut the counter's sides on this tall screen: the fit widens past it.
    EXPECT_NEAR(session->fittedFieldOfView(), 71.64f, 0.01f);
    ASSERT_NE(Camera::main(), nullptr);
    // The session's stored result and the value on the live camera must agree; a fit that was
    // computed but not applied would fail here.
    EXPECT_FLOAT_EQ(Camera::main()->fieldOfView, session->fittedFieldOfView());
    EXPECT_TRUE(SocialSdk::IsInitialized());
    EXPECT_EQ(SocialSdk::locale(), "en_US");
    EXPECT_TRUE(TXAnalytics::IsInitialized());
    EXPECT_EQ(log.Count(LogLevel::Debug, "Play scene loaded"), 1);
}

TEST(SessionFlow, NoFitWhenAdaptingIsOff) {
    World world;
    RegisterBothScenes(world);
    world.screen().Resize(1080, 2400);
    world.LoadScene(0);
    // LoadScene has already created the session, but no frame has run yet, so the switch is off
    // before the play scene's camera exists.
    SessionManager::instance()->shouldAdaptCamera = false;
    StepSeconds(world, 1.0);
    EXPECT_EQ(world.activeSceneIndex(), 1);
    // Zero means that no fit has taken place, on a screen where a fit would give 71.64.
    EXPECT_EQ(SessionManager::instance()->fittedFieldOfView(), 0.0f);
    EXPECT_FLOAT_EQ(Camera::main()->fieldOfView, 60.0f);  // the camera's own value
}

TEST(SessionFlow, NextDayReloadKeepsOneSessionAndInitialisesTheSdksOnce) {
    World world;
    LogCapture log;
    RegisterBothScenes(world);
    world.LoadScene(0);
    StepSeconds(world, 1.0);
    SessionManager* session = SessionManager::instance();
    GameManager::instance()->PlayNextLevel();
    StepFrames(world, 3);
    // Returning to the play scene must neither add a second session nor replace the first; the
    // pointer comparison below covers the replacement.
    EXPECT_EQ(world.FindObjectsOfType<SessionManager>().size(), 1u);
    EXPECT_EQ(SessionManager::instance(), session);
    EXPECT_EQ(log.Count(LogLevel::Debug, "Social SDK initialised"), 1);
    EXPECT_EQ(world.sceneLoadCount(), 3);  // start-up, play, play again: no second transition
}

TEST(SessionFlow, QuitStoresFirstGameZero) {
    TempDir dir;
    {
        World world(1, dir.path());
        RegisterBothScenes(world);
        world.LoadScene(0);
        // A value other than 0, so the 0 read at the end can come only from the quit step.
        world.settings().SetInt("first_game", 7);
        StepFrames(world, 2);
        world.Quit();
        EXPECT_EQ(SessionManager::instance()->IsAlive(), true);  // its quit step keeps the registration
    }
    // A second world on the same folder reads what the first one left on disk; the first is
    // destroyed by then.
    World again(1, dir.path());
    EXPECT_TRUE(again.settings().HasKey("first_game"));
    // The default of 5 differs from the expected 0, so a missing key cannot pass for a stored
    // zero.
    EXPECT_EQ(again.settings().GetInt("first_game", 5), 0);
}

TEST(Analytics, ProgressionEventsOnlyWithTheSdkSwitchDesignEventsAlways) {
    for (bool useSdk : {false, true}) {
        SCOPED_TRACE(useSdk ? "shouldUseSDK on" : "shouldUseSDK off");
        World world;
        RegisterBothScenes(world);
        world.LoadScene(0);
        // Set before the first frame, so the whole run, start-up included, sees the same switch.
        SessionManager::instance()->shouldUseSDK = useSdk;
        StepSeconds(world, 1.0);
        world.settings().SetInt(TextResources::KEY_GAME_LEVEL, 3);
        GameManager* flow = GameManager::instance();
        flow->currentLevel = 3;
        flow->StartGame();
        // Set between start and finish, because the Complete event must carry this number as its
        // score.
        GameplayManager::instance()->customersServed = 9;
        flow->GameFinished();
        SessionManager::instance()->LogCustomEvent(TextResources::EVENT_ID_CUSTOMER_SERVED, 1);
        GameplayManager::instance()->AwardXP(1000);  // one level-up

        auto progression = OfKind(world, "progression");
        auto design = OfKind(world, "design");
        // Checked ahead of the switch test below, so both runs must send exactly these two events:
        // the direct call with value 1 and the level-up with value 2.
        ASSERT_EQ(design.size(), 2u);
        EXPECT_EQ(Str(design[0], "eventId"), "event_id_customer_served");
        EXPECT_EQ(std::get<double>(design[0].Get("value")), 1.0);
        EXPECT_EQ(Str(design[1], "eventId"), "event_id_experience");
        EXPECT_EQ(std::get<double>(design[1].Get("value")), 2.0);
        if (!useSdk) {
            EXPECT_TRUE(progression.empty());
            continue;
        }
        ASSERT_EQ(progression.size(), 2u);
        EXPECT_EQ(Str(progression[0], "status"), "Start");
        EXPECT_EQ(Int(progression[0], "statusCode"), 1);
        EXPECT_EQ(Str(progression[0], "level"), "level_3");
        EXPECT_EQ(Str(progression[0], "subLevel"), "");
        // No score exists when a day starts, and -1 sets that apart from a day that ended with no
        // serves.
        EXPECT_EQ(Int(progression[0], "score"), -1);
        // A finished day reports Complete with the day's serves as its score.
        EXPECT_EQ(Str(progression[1], "status"), "Complete");
        EXPECT_EQ(Int(progression[1], "statusCode"), 2);
        EXPECT_EQ(Str(progression[1], "level"), "level_3");
        EXPECT_EQ(Int(progression[1], "score"), 9);
    }
}

TEST(Analytics, GameOverReportsFailAndNoSessionMeansNoEvent) {
    World world;
    // The objects are made by hand, without scenes or a start-up delay. The session comes first
    // and has its switch on, so StartGame already finds it.
    world.CreateObject("Session")->AddComponent<SessionManager>()->shouldUseSDK = true;
    world.CreateObject("GameplayManager")->AddComponent<GameplayManager>();
    world.CreateObject("GameManager")->AddComponent<GameManager>();
    GameManager::instance()->StartGame();
    GameplayManager::instance()->customersServed = 4;
    GameManager::instance()->GameOver();
    auto progression = OfKind(world, "progression");
    ASSERT_EQ(progression.size(), 2u);
    EXPECT_EQ(Str(progression[1], "status"), "Fail");
    // The status codes are 1 for Start, 2 for Complete and 3 for Fail. As with a finished day, the
    // score is the number of customers served.
    EXPECT_EQ(Int(progression[1], "statusCode"), 3);
    EXPECT_EQ(Int(progression[1], "score"), 4);
}

// The game shows no ads: the ad hooks of every network the SDK knows, and the ad event, report nothing.
TEST(Analytics, AdHooksOfTheEightNetworksSendNothing) {
    World world;
    TXAnalytics::Initialize();
    std::set<int32_t> codes;
    for (AdNetwork network : kAdNetworks) {
        TXAnalytics::SubscribeAdImpressions(network);
        codes.insert(static_cast<int32_t>(network));
    }
    // The set drops duplicates, so equality shows that the networks have eight distinct codes, 1
    // to 8.
    EXPECT_EQ(codes, (std::set<int32_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    SessionManager* session = world.CreateObject("Session")->AddComponent<SessionManager>();
    // With the switch on, the silence of the ad event cannot be put down to a disabled SDK.
    session->shouldUseSDK = true;
    session->LogAdEvent(1);
    EXPECT_TRUE(world.analytics().captured().empty());
}

TEST(Analytics, StartWithoutASessionManagerCreatesNone) {
    World world;
    LogCapture log;
    world.CreateObject("GameplayManager")->AddComponent<GameplayManager>();
    world.CreateObject("GameManager")->AddComponent<GameManager>();
    GameManager::instance()->StartGame();
    // Starting a day must look for a session without creating one as a side effect, and without
    // logging that it is absent.
    EXPECT_EQ(world.FindObjectOfType<SessionManager>(), nullptr);
    EXPECT_FALSE(log.Contains("No instance of SessionManager"));
    EXPECT_TRUE(world.analytics().captured().empty());
}

TEST(Analytics, EventsReachTheQueueFileAsJsonLines) {
    TempDir dir;
    World world(1, dir.path());
    TXAnalytics::NewProgressionEvent(LevelStatus::Start, "level_1", "", -1);
    TXAnalytics::NewDesignEvent("event_id_queue_unlocked", 2);
    // The world is still alive here, so each event must have reached the file during its own call
    // and not at shutdown.
    std::ifstream in(dir.File("analytics.jsonl"));
    std::string a, b, c;
    ASSERT_TRUE(std::getline(in, a));
    ASSERT_TRUE(std::getline(in, b));
    // A third read has to fail: one line per event and nothing after them.
    EXPECT_FALSE(std::getline(in, c));
    // Searching for a key with its value leaves the order of the fields open, but not spaces
    // around the colon.
    EXPECT_NE(a.find("\"level\":\"level_1\""), std::string::npos) << a;
    EXPECT_NE(a.find("\"kind\":\"progression\""), std::string::npos) << a;
    EXPECT_NE(b.find("\"eventId\":\"event_id_queue_unlocked\""), std::string::npos) << b;
}
