// The tween service: the stepping model of every routine, their end rules and error lines, and
// tweens whose object goes away.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "platform/Ui.h"
#include "support/support.h"
#include "tween/CoroutineUtils.h"
#include "tween/MyMathUtils.h"

using namespace platform;
using testing_support::LogCapture;

namespace {
constexpr float kFrame = 0.25f;  // exact in binary, so elapsed times are exact too

void ExpectNear(const Vector3& actual, const Vector3& expected, float eps = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

// A scene with the service and a cup on a shifted, scaled tray, so local and world values differ.
struct Tweens : ::testing::Test {
    World world;
    LogCapture log;
    CoroutineUtils* tweens = nullptr;
    GameObject* tray = nullptr;
    GameObject* cup = nullptr;

    // The component has to be on an object before instance() is asked for. The tray at x = 10 with
    // scale 2 puts the cup's local (1, 0, 0) at world (12, 0, 0), so a tween writing in the wrong
    // space shows up at once.
    void SetUp() override {
        world.CreateObject("Tweens")->AddComponent<CoroutineUtils>();
        tweens = CoroutineUtils::instance();
        tray = world.CreateObject("Tray");
        tray->transform().SetLocalPosition({10, 0, 0});
        tray->transform().SetLocalScale(Vector3(2));
        cup = world.CreateObject("Cup", &tray->transform());
        world.Step(kFrame);  // tweens below start between frames of kFrame, as if from a hook
    }
    Transform& cupTransform() { return cup->transform(); }
};
}  // namespace

TEST_F(Tweens, MoveWritesFourInterpolatedStepsThenTheTargetInTheSpaceAsked) {
    for (bool local : {false, true}) {
        SCOPED_TRACE(local ? "local" : "world");
        // Both passes share the cup, so it goes back to its start before the second one.
        cupTransform().SetLocalPosition({0, 0, 0});  // world (10, 0, 0)
        const Vector3 start = local ? Vector3(0, 0, 0) : Vector3(10, 0, 0);
        const Vector3 target = start + Vector3(4, 8, -4);
        // Reads the cup in the space the move was asked in, so one set of expectations serves both
        // passes.
        auto read = [&] { return local ? cupTransform().localPosition() : cupTransform().position(); };

        TaskHandle h = tweens->MoveTransformToTargetPosition(cupTransform(), target, 1.f, local);
        ExpectNear(read(), start);  // first step, inside the call: t = 0
        for (float t : {0.25f, 0.5f, 0.75f}) {
            world.Step(kFrame);
            ExpectNear(read(), start + (target - start) * t);
            EXPECT_TRUE(IsTaskRunning(h));
        }
        world.Step(kFrame);
        // Exact equality, because the last step assigns the target instead of interpolating. It
        // holds in world space too: the tray turns (14, 8, -4) into local (2, 4, -2) and back
        // without rounding.
        EXPECT_EQ(read(), target);  // fifth step: exactly the target
        EXPECT_FALSE(IsTaskRunning(h));
    }
}

TEST_F(Tweens, RotateSlerpsAndScaleLerpsOnTheSameModel) {
    const Quaternion target = Euler({0, 90, 0});
    // The tray's turn of 30 degrees must not leak into the result, since the rotation is asked for
    // in local space.
    tray->transform().SetLocalRotation(Euler({0, 0, 30}));
    TaskHandle rot = tweens->RotateTransformToTargetRotation(cupTransform(), target, 1.f, true);
    // Runs beside the rotation on the same transform; neither may disturb the other. The scale
    // routine takes no space argument and works on the local scale.
    TaskHandle scale = tweens->ScaleTransformToTargetScale(cupTransform(), Vector3(3, 1, 5), 1.f);
    world.Step(kFrame);
    world.Step(kFrame);
    // Two frames of 0.25 s are half of the second. The cup starts unrotated with scale 1, so the
    // scale is halfway from (1, 1, 1) to (3, 1, 5), which is (2, 1, 3).
    const Quaternion half = Slerp(Quaternion(1, 0, 0, 0), target, 0.5f);
    EXPECT_NEAR(Angle(cupTransform().localRotation(), half), 0.f, 1e-3f);
    ExpectNear(cupTransform().localScale(), Vector3(2, 1, 3));
    world.Step(kFrame);
    world.Step(kFrame);
    EXPECT_EQ(cupTransform().localRotation(), target);
    EXPECT_EQ(cupTransform().localScale(), Vector3(3, 1, 5));
    EXPECT_FALSE(IsTaskRunning(rot));
    EXPECT_FALSE(IsTaskRunning(scale));
}

// No frame is stepped in this test, so whatever atEnd sees was written by the starting call
// itself.
TEST_F(Tweens, ZeroDurationWritesTheEndValueInsideTheStartingCall) {
    const Vector3 p(1, 2, 3);
    const Quaternion q = Euler({10, 20, 30});
    // The curve ends at p, and the arc height of 1 passed with it adds nothing there, so the end
    // can be compared exactly.
    const std::vector<Vector3> bezier{{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, p};
    struct Case {
        const char* name;
        std::function<TaskHandle(CoroutineUtils&, Transform&)> start;
        std::function<bool(Transform&)> atEnd;
    };
    // Move and rotate leave out the space argument and are checked in world space, their default.
    // Bezier and path ask for local space.
    const Case cases[] = {
        {"move", [&](CoroutineUtils& c, Transform& t) { return c.MoveTransformToTargetPosition(t, p, 0.f); },
         [&](Transform& t) { return t.position() == p; }},
        {"rotate", [&](CoroutineUtils& c, Transform& t) { return c.RotateTransformToTargetRotation(t, q, 0.f); },
         [&](Transform& t) { return t.rotation() == q; }},
        {"scale", [&](CoroutineUtils& c, Transform& t) { return c.ScaleTransformToTargetScale(t, p, 0.f); },
         [&](Transform& t) { return t.localScale() == p; }},
        {"bezier",
         [&](CoroutineUtils& c, Transform& t) { return c.MoveTransformAlongBezierCurve(t, bezier, 0.f, 1.f, true); },
         [&](Transform& t) { return t.localPosition() == p; }},
        {"path",
         [&](CoroutineUtils& c, Transform& t) {
             // With no time for either segment, the path has to run through both within the call
             // and stop on the last waypoint.
             return c.MoveTransformAlongPath(t, std::vector<Vector3>{{5, 5, 5}, {6, 6, 6}, p}, 0.f, true);
         },
         [&](Transform& t) { return t.localPosition() == p; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh child of the tray for each case, so no value left by an earlier tween can pass
        // for this one's result.
        GameObject* go = world.CreateObject(c.name, &tray->transform());
        const TaskHandle h = c.start(*tweens, go->transform());
        EXPECT_TRUE(c.atEnd(go->transform()));
        EXPECT_FALSE(IsTaskRunning(h));
    }
}

TEST_F(Tweens, BezierStartsAtItsFirstPointIgnoresExtrasAndLiftsTheMidpointInTheWrittenSpace) {
    cupTransform().SetLocalPosition({7, 7, 7});  // not used: the curve starts at its first point
    std::vector<Vector3> points{{0, 0, 0}, {0, 2, 0}, {4, 2, 0}, {4, 0, 0}, {100, 100, 100}};
    // The two numbers are the duration and the arc height. The fifth point is beyond the four a
    // cubic uses and must have no effect.
    TaskHandle h = tweens->MoveTransformAlongBezierCurve(cupTransform(), points, 1.f, 1.f, true);
    ExpectNear(cupTransform().localPosition(), points[0]);
    points[3] = {-50, 0, 0};  // copied at the first step: later edits do not reach the tween
    world.Step(kFrame);
    world.Step(kFrame);
    // At t = 0.5 the cubic is (p0 + 3 p1 + 3 p2 + p3) / 8: x = (12 + 4) / 8 = 2 and y = (6 + 6) /
    // 8 = 1.5. The arc then adds its full height of 1. Had the edit above reached the tween, x
    // would be (12 - 50) / 8 = -4.75.
    const Vector3 cubicMid(2, 1.5f, 0);
    ExpectNear(cupTransform().localPosition(), cubicMid + Vector3(0, 1, 0));
    world.Step(kFrame);
    world.Step(kFrame);
    // The fourth point as it was at the start, not the edited one and not the extra fifth.
    EXPECT_EQ(cupTransform().localPosition(), Vector3(4, 0, 0));
    EXPECT_FALSE(IsTaskRunning(h));
}

TEST_F(Tweens, PathGivesEachSegmentEqualTimeStartingAtWaypointZero) {
    // Four waypoints make three segments, so a duration of 3 s gives each segment 1 s, or four
    // frames.
    const std::vector<Vector3> wp{{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}};
    TaskHandle h = tweens->MoveTransformAlongPath(cupTransform(), wp, 3.f, true);
    // Step k (0 = inside the call) at 0.25 s frames: segment k / 4, a quarter further each step.
    for (int k = 0; k <= 12; ++k) {
        if (k > 0) world.Step(kFrame);
        SCOPED_TRACE(k);
        // Step 6 gives segment 1 and t = 0.5, which is (4, 2, 0). At step 12 the division gives 3,
        // one past the last segment, so the index is capped at 2 and t is set to 1. On a boundary
        // such as step 4, the end of one segment and the start of the next are the same point.
        const size_t seg = std::min<size_t>(k / 4, 2);
        const float t = k == 12 ? 1.f : (k % 4) * 0.25f;
        ExpectNear(cupTransform().localPosition(), wp[seg] + (wp[seg + 1] - wp[seg]) * t);
        EXPECT_EQ(IsTaskRunning(h), k < 12);
    }
}

TEST_F(Tweens, PathDropsTimeLeftOverAtASegmentEndAndReadsTheLiveListAtEachSegment) {
    // Two segments of 1 s at 0.4 s frames: the first ends at 1.2 s, the second starts from 0 again.
    const float f = 0.4f;
    // Makes 0.4 s the current frame time before the tween starts, since its first step already
    // runs inside the call.
    world.Step(f);
    // Handing over the shared list instead of a plain vector is what lets an edit reach a running
    // tween.
    auto wp = std::make_shared<std::vector<Vector3>>(std::vector<Vector3>{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
    TaskHandle h = tweens->MoveTransformAlongPath(cupTransform(), wp, 2.f, true);
    (*wp)[2] = {10, 0, 10};  // the owner re-routes the second segment while the first runs
    // Two frames bring the first segment to 0.8 s of its 1 s, so x is 8.
    world.Step(f);
    world.Step(f);
    ExpectNear(cupTransform().localPosition(), {8, 0, 0});
    world.Step(f);
    ExpectNear(cupTransform().localPosition(), {10, 0, 0});  // segment 2 writes its own start first
    world.Step(f);
    ExpectNear(cupTransform().localPosition(), {10, 0, 4});  // 0.4 into it, not 0.6
    // The second segment is now at 0.8 s. The next frame takes it to 1.2 s and ends it, so the 2 s
    // path lasts six frames, 2.4 s, because each segment drops 0.2 s.
    world.Step(f);
    EXPECT_TRUE(IsTaskRunning(h));
    world.Step(f);
    // The waypoint as re-routed: the second segment read the list when it began, after the edit.
    EXPECT_EQ(cupTransform().localPosition(), Vector3(10, 0, 10));
    EXPECT_FALSE(IsTaskRunning(h));
}

TEST_F(Tweens, TooFewPointsLogTheErrorAndLeaveTheTransformAlone) {
    cupTransform().SetLocalPosition({1, 2, 3});
    struct Case {
        const char* line;
        std::function<TaskHandle()> start;
    };
    // Three points are one short for a curve and one waypoint is one short for a path. An empty
    // Waypoints value has to end with the same error as a list that is too short.
    const Case cases[] = {
        {"At least 4 points are required for a Bezier curve.",
         [&] {
             return tweens->MoveTransformAlongBezierCurve(cupTransform(), {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, 1.f, 1.f,
                                                          false);
         }},
        {"At least 2 waypoints are required for a path.",
         [&] { return tweens->MoveTransformAlongPath(cupTransform(), std::vector<Vector3>{{5, 5, 5}}, 1.f, false); }},
        {"At least 2 waypoints are required for a path.",
         [&] { return tweens->MoveTransformAlongPath(cupTransform(), CoroutineUtils::Waypoints{}, 1.f, false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The two path cases log the same line, so the count is compared with its value just
        // before the call, not with 1.
        const int before = log.Count(LogLevel::Error, c.line);
        const TaskHandle h = c.start();
        EXPECT_EQ(log.Count(LogLevel::Error, c.line), before + 1);
        EXPECT_FALSE(IsTaskRunning(h));
        // A further frame shows that nothing was left scheduled to write later.
        world.Step(kFrame);
        EXPECT_EQ(cupTransform().localPosition(), Vector3(1, 2, 3));
    }
}

TEST_F(Tweens, PingPongFollowsTheTriangleWaveUntilStopped) {
    // One way takes the duration, so a full cycle is 2 s. The tween has no end of its own and runs
    // until it is stopped.
    TaskHandle h = tweens->PingPongTransformScale(cupTransform(), Vector3(1), Vector3(3), 1.f);
    // Time advances before each write: the call's step is already at 0.25 s.
    const float wave[] = {0.25f, 0.5f, 0.75f, 1.f, 0.75f, 0.5f, 0.25f, 0.f, 0.25f, 0.5f};
    for (size_t k = 0; k < std::size(wave); ++k) {
        if (k > 0) world.Step(kFrame);
        SCOPED_TRACE(k);
        // The wave maps onto the scales 1 to 3: 0.75 gives 2.5, on the way up and on the way down
        // alike.
        ExpectNear(cupTransform().localScale(), Vector3(1 + 2 * wave[k]));
    }
    EXPECT_TRUE(IsTaskRunning(h));
    // The last write was at 0.5, a scale of 2; the frame after the stop must leave it there.
    world.scheduler().Stop(h);
    world.Step(kFrame);
    ExpectNear(cupTransform().localScale(), Vector3(2));  // a stopped tween leaves its last value
}

TEST_F(Tweens, SinglePulseClimbsAndRestsJustUnderItsMaximum) {
    const float dt = 1.f / 60.f;
    // The first write uses the current frame time. Without this step it would still be the 0.25 s
    // from SetUp, longer than the whole 0.2 s pulse.
    world.Step(dt);
    TaskHandle h = tweens->PingPonOnceTransformScale(cupTransform(), Vector3(0.8f), Vector3(1.2f), 0.2f);
    std::vector<float> written{cupTransform().localScale().x};
    EXPECT_NEAR(written[0], 0.8f + 0.4f * dt / 0.2f, 1e-5f);  // time advances before the first write
    // The cap on writes keeps a tween that fails to end from hanging the test.
    while (IsTaskRunning(h) && written.size() < 100) {
        world.Step(dt);
        written.push_back(cupTransform().localScale().x);
    }
    EXPECT_FALSE(IsTaskRunning(h));
    // 0.2 s is 12 frames at this rate; the slack allows for rounding in the summed frame times.
    EXPECT_LE(written.size(), 15u);
    int turns = 0;
    for (size_t i = 1; i < written.size(); ++i) turns += written[i] < written[i - 1] ? 1 : 0;
    EXPECT_LE(turns, 1) << "climbs all the way, turning at most on its last step";
    // One frame is 1/12 of the climb, about 0.033, so a pulse that rests one step short of the
    // maximum stays near 1.167, between the two bounds.
    const float rest = written.back();
    EXPECT_LT(rest, 1.2f);
    EXPECT_GT(rest, 1.15f);
    for (int i = 0; i < 10; ++i) world.Step(dt);
    EXPECT_EQ(cupTransform().localScale().x, rest);  // neither snapped to the maximum nor reset
}

TEST_F(Tweens, DelayedActionRunsOnceAfterTheDelayAndNeverInsideTheCall) {
    int calls = 0;
    // Even a delay of 0 waits for the next frame, so a caller can finish its own work before the
    // action runs.
    TaskHandle now = tweens->DelayedAction([&] { ++calls; }, 0.f);
    EXPECT_EQ(calls, 0);
    world.Step(kFrame);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(IsTaskRunning(now));

    tweens->DelayedAction([&] { ++calls; }, 0.6f);
    // An empty action is accepted: its task waits out the delay and ends with nothing to call.
    TaskHandle empty = tweens->DelayedAction({}, 0.1f);
    world.Step(kFrame);
    // Two frames make 0.5 s, past the 0.1 s of the empty action but short of 0.6 s. The third, at
    // 0.75 s, runs the other one.
    world.Step(kFrame);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(IsTaskRunning(empty));
    world.Step(kFrame);
    EXPECT_EQ(calls, 2);
    testing_support::StepFrames(world, 4, kFrame);
    EXPECT_EQ(calls, 2);
}

TEST_F(Tweens, ATweenWhoseObjectIsDestroyedEndsWithoutWritingAgain) {
    // Under the address sanitiser a write after the object is freed fails the test on its own.
    GameObject* lid = world.CreateObject("Lid", &tray->transform());
    TaskHandle move = tweens->MoveTransformToTargetPosition(lid->transform(), {5, 5, 5}, 1.f);
    // A ping-pong has no end of its own, so only the loss of its object can finish this task.
    TaskHandle pulse = tweens->PingPongTransformScale(lid->transform(), Vector3(1), Vector3(2), 0.5f);
    world.Step(kFrame);
    // The lid pointer is dead from here on. The checks below use just the task handles, which may
    // outlive the object.
    world.DestroyImmediate(lid);
    world.Step(kFrame);
    EXPECT_FALSE(IsTaskRunning(move));
    EXPECT_FALSE(IsTaskRunning(pulse));
    // Deferred destruction too: the tween may step in the frame that destroys, never after it.
    TaskHandle cupMove = tweens->MoveTransformToTargetPosition(cupTransform(), {5, 5, 5}, 1.f);
    // Destroying the tray takes its child, the cup, with it. The move needs four frames, so
    // finding it ended after two shows that the destruction stopped it.
    world.Destroy(tray);
    world.Step(kFrame);
    world.Step(kFrame);
    EXPECT_FALSE(IsTaskRunning(cupMove));
}

TEST_F(Tweens, TweensOutliveTheServiceObjectAndTheServiceIsRebuiltPerScene) {
    // The service's object goes with its scene, so a caller must ask for instance() again after a
    // load instead of keeping the pointer.
    EXPECT_FALSE(tweens->gameObject().survivesSceneLoad());
    TaskHandle h = tweens->MoveTransformToTargetPosition(cupTransform(), {12, 0, 0}, 1.f);
    // The pointer held by the fixture dangles after this. The move carries on because the task
    // does not depend on the service object that started it.
    world.DestroyImmediate(&tweens->gameObject());
    testing_support::StepFrames(world, 4, kFrame);
    EXPECT_EQ(cupTransform().position(), Vector3(12, 0, 0));
    EXPECT_FALSE(IsTaskRunning(h));
}

TEST_F(Tweens, RectTwinsMoveTheWidgetTransformStepForStepLikeThePlainRoutines) {
    // A widget and a plain object side by side under the same shifted, scaled parent.
    GameObject* panel = world.CreateObject("Panel");
    panel->AddComponent<RectTransform>();
    panel->transform().SetLocalPosition({270, 480, 0});
    panel->transform().SetLocalScale(Vector3(2));
    // These points are local to the panel, while the path below is in world space: (300, 500)
    // there is local (15, 10) under the panel at (270, 480) with scale 2.
    const std::vector<Vector3> arc{{0, 0, 0}, {0, 50, 0}, {80, 50, 0}, {80, 0, 0}};
    const std::vector<Vector3> path{{300, 500, 0}, {340, 500, 0}, {340, 560, 0}};
    using Start = std::function<TaskHandle(Transform&)>;
    using StartRect = std::function<TaskHandle(RectTransform&)>;
    // Both starters of a case get the same target, duration and space, so any difference comes
    // from the routine.
    struct Case {
        const char* name;
        StartRect twin;
        Start plain;
    };
    const Case cases[] = {
        {"move", [&](RectTransform& r) { return tweens->MoveRectTransformToTargetPosition(r, {370, 580, 0}, 1.f); },
         [&](Transform& t) { return tweens->MoveTransformToTargetPosition(t, {370, 580, 0}, 1.f); }},
        {"rotate",
         [&](RectTransform& r) { return tweens->RotateRectTransformToTargetRotation(r, Euler({0, 0, -90}), 1.f, true); },
         [&](Transform& t) { return tweens->RotateTransformToTargetRotation(t, Euler({0, 0, -90}), 1.f, true); }},
        {"scale", [&](RectTransform& r) { return tweens->ScaleRectTransformToTargetScale(r, Vector3(0.5f), 1.f); },
         [&](Transform& t) { return tweens->ScaleTransformToTargetScale(t, Vector3(0.5f), 1.f); }},
        {"bezier",
         [&](RectTransform& r) { return tweens->MoveRectTransformAlongBezierCurve(r, arc, 1.f, 30.f, true); },
         [&](Transform& t) { return tweens->MoveTransformAlongBezierCurve(t, arc, 1.f, 30.f, true); }},
        {"path", [&](RectTransform& r) { return tweens->MoveRectTransformAlongPath(r, path, 1.f, false); },
         [&](Transform& t) { return tweens->MoveTransformAlongPath(t, path, 1.f, false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* icon = world.CreateObject("Icon", &panel->transform());
        auto* rect = icon->AddComponent<RectTransform>();
        // Mind the names: this object is the plain one, driven by c.plain, while c.twin starts the
        // rect routine on the icon.
        GameObject* twin = world.CreateObject("Twin", &panel->transform());
        icon->transform().SetLocalPosition({10, 20, 0});
        twin->transform().SetLocalPosition({10, 20, 0});
        const TaskHandle a = c.twin(*rect);
        const TaskHandle b = c.plain(twin->transform());
        // Compares before stepping, so k = 0 covers the writes made inside the two calls, k = 4
        // the end values, and k = 5 a frame after both have finished.
        for (int k = 0; k < 6; ++k) {
            // A wider tolerance than for the scale, since these positions run into the hundreds.
            ExpectNear(icon->transform().position(), twin->transform().position(), 1e-3f);
            EXPECT_NEAR(Angle(icon->transform().rotation(), twin->transform().rotation()), 0.f, 1e-3f);
            ExpectNear(icon->transform().localScale(), twin->transform().localScale());
            EXPECT_EQ(IsTaskRunning(a), IsTaskRunning(b));
            world.Step(kFrame);
        }
        EXPECT_FALSE(IsTaskRunning(a));
        const Transform& done = icon->transform();
        // Two routines that both did nothing would agree at each comparison above, so the widget
        // must also differ from its starting pose.
        EXPECT_TRUE(done.localPosition() != Vector3(10, 20, 0) || done.localRotation() != Quaternion(1, 0, 0, 0) ||
                    done.localScale() != Vector3(1))
            << "the widget did not change";
    }
}

TEST(Easing, EveryCurveRunsFromZeroToOneAndOnlyTheBackCurvePassesTheEnd) {
    for (Ease e : {Ease::Linear, Ease::OutCubic, Ease::InCubic, Ease::OutBack}) {
        SCOPED_TRACE(static_cast<int>(e));
        EXPECT_NEAR(Eased(e, 0), 0, 1e-6f);
        EXPECT_NEAR(Eased(e, 1), 1, 1e-6f);
        EXPECT_NEAR(Eased(e, 1.5f), 1, 1e-6f) << "clamped past the end";
        float peak = 0;
        // Samples the curve every 0.05, since an overshoot lies between the ends and the checks at
        // 0 and 1 cannot see it.
        for (float t = 0; t <= 1; t += 0.05f) peak = std::max(peak, Eased(e, t));
        if (e == Ease::OutBack)
            EXPECT_GT(peak, 1.05f);
        else
            EXPECT_LE(peak, 1.f + 1e-6f);
    }
    EXPECT_GT(Eased(Ease::OutCubic, 0.25f), 0.5f) << "fast start";
    EXPECT_LT(Eased(Ease::InCubic, 0.5f), 0.2f) << "slow start";
}

TEST_F(Tweens, AValueTweenWritesEasedStepsThenExactlyItsEndAndStopsWithItsAnchor) {
    std::vector<float> written;
    const TaskHandle h = tweens->TweenValue(*cup, 10, 20, 1.f, Ease::InCubic, [&](float v) { written.push_back(v); });
    // Four frames are enough for the one second; the two extra would expose a write after the end.
    for (int i = 0; i < 6; ++i) world.Step(kFrame);
    EXPECT_FALSE(IsTaskRunning(h));
    // The expected values use Eased itself, so this checks the mapping from 0..1 onto 10..20 and
    // the timing. The shape of the curves is checked in the Easing test.
    const std::vector<float> expected{10, 10 + 10 * Eased(Ease::InCubic, 0.25f), 10 + 10 * Eased(Ease::InCubic, 0.5f),
                                      10 + 10 * Eased(Ease::InCubic, 0.75f), 20};
    ASSERT_EQ(written.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_FLOAT_EQ(written[i], expected[i]) << i;

    written.clear();
    // A tween that finishes inside its call returns a handle that tests false.
    EXPECT_FALSE(tweens->TweenValue(*cup, 0, 5, 0.f, Ease::Linear, [&](float v) { written.push_back(v); }));
    EXPECT_EQ(written, std::vector<float>{5}) << "no time: the end at once";

    written.clear();
    GameObject* gauge = world.CreateObject("Gauge");
    tweens->TweenValue(*gauge, 0, 1, 1.f, Ease::Linear, [&](float v) { written.push_back(v); });
    // Destroyed before any frame has passed, so the write made in the call must remain the only
    // one.
    world.DestroyImmediate(gauge);
    world.Step(kFrame);
    EXPECT_EQ(written.size(), 1u) << "only the first step, inside the call";
}
