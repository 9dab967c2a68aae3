// The tween service: frame tasks on the global scheduler that move, rotate or scale a transform over
// time, carry it along a path or an arced Bézier curve, pulse its scale, or run an action after a delay.
//
//   TaskHandle h = CoroutineUtils::instance()->RotateTransformToTargetRotation(lid, open, 0.3f, true);
//   co_await WaitFor(h);  // a caller's own task waits for the tween
//
// Stepping: the first step runs inside the starting call, later steps once per frame. Each step writes
// the value for the elapsed time so far, then advances the elapsed time by the frame's delta time; when
// the time is up the end value is written exactly. A tween ends at its next step, without writing, once
// its transform's object is gone. The service keeps no state: everything lives in the tasks.
//
// TweenValue eases a plain number (a counting display, a wobble's phase) and hands it to a writer, so
// anything a number drives moves through the same stepping.
//
// The Rect twins tween interface widgets: they act on the widget object's transform (position in screen
// pixels, rotation, local scale) exactly like the plain routines, not on anchored coordinates.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "core/MonoSingleton.h"
#include "platform/Math.h"
#include "platform/Task.h"
#include "platform/Transform.h"
#include "tween/Easing.h"

namespace platform {
class RectTransform;
}

class CoroutineUtils : public MonoSingleton<CoroutineUtils> {
public:
    static constexpr const char* kClassName = "CoroutineUtils";

    /// A path whose owner may still edit it while the tween runs: each segment reads it afresh.
    using Waypoints = std::shared_ptr<const std::vector<platform::Vector3>>;

    /// Rebuilt with every scene.
    void Init() override;

    /// Linear move from the current position (world, or local with useLocalSpace) to targetPosition.
    platform::TaskHandle MoveTransformToTargetPosition(platform::Transform& transform,
                                                       platform::Vector3 targetPosition, float duration,
                                                       bool useLocalSpace = false);
    /// Spherical interpolation (shorter arc) from the current rotation to targetRotation.
    platform::TaskHandle RotateTransformToTargetRotation(platform::Transform& transform,
                                                         platform::Quaternion targetRotation, float duration,
                                                         bool useLocalSpace = false);
    /// Linear change of the local scale.
    platform::TaskHandle ScaleTransformToTargetScale(platform::Transform& transform, platform::Vector3 targetScale,
                                                     float duration);
    /// Along the cubic Bézier of points[0..3] (further points ignored) lifted by a sine arc of
    /// curveHeight; starts at points[0], not at the transform's position. Fewer than 4 points: error log.
    platform::TaskHandle MoveTransformAlongBezierCurve(platform::Transform& transform,
                                                       const std::vector<platform::Vector3>& points,
                                                       float duration, float curveHeight, bool useLocalSpace);
    /// Piecewise linear through the waypoints, equal time per segment; fewer than 2: error log.
    platform::TaskHandle MoveTransformAlongPath(platform::Transform& transform, Waypoints waypoints, float duration,
                                                bool useLocalSpace);
    /// As above on a fixed copy of the path.
    platform::TaskHandle MoveTransformAlongPath(platform::Transform& transform,
                                                std::vector<platform::Vector3> waypoints, float duration,
                                                bool useLocalSpace);
    /// Local scale follows a triangle wave min -> max -> min with period 2 * duration (duration > 0);
    /// runs until stopped through the scheduler.
    platform::TaskHandle PingPongTransformScale(platform::Transform& transform, platform::Vector3 minScale,
                                                platform::Vector3 maxScale, float duration);
    /// One rise of the same wave from min towards max; ends after `duration` resting just under max
    /// (no snap, no return).
    platform::TaskHandle PingPonOnceTransformScale(platform::Transform& transform, platform::Vector3 minScale,
                                                   platform::Vector3 maxScale, float duration);
    /// Hands `write` the number from `from` to `to` along `ease` every frame, exactly `to` at the end;
    /// anchored to `anchor` (ends without writing once it is gone). A duration of 0 or less writes `to`
    /// at once and starts nothing.
    platform::TaskHandle TweenValue(platform::GameObject& anchor, float from, float to, float duration, Ease ease,
                                    std::function<void(float)> write);
    /// Calls `action` (may be empty) once after `delay` seconds; never inside this call, even for 0.
    platform::TaskHandle DelayedAction(std::function<void()> action, float delay);

    // ---- the same on interface widgets ----
    platform::TaskHandle MoveRectTransformToTargetPosition(platform::RectTransform& rectTransform,
                                                           platform::Vector3 targetPosition, float duration,
                                                           bool useLocalSpace = false);
    platform::TaskHandle RotateRectTransformToTargetRotation(platform::RectTransform& rectTransform,
                                                             platform::Quaternion targetRotation, float duration,
                                                             bool useLocalSpace = false);
    platform::TaskHandle ScaleRectTransformToTargetScale(platform::RectTransform& rectTransform,
                                                         platform::Vector3 targetScale, float duration);
    platform::TaskHandle MoveRectTransformAlongBezierCurve(platform::RectTransform& rectTransform,
                                                           const std::vector<platform::Vector3>& points,
                                                           float duration, float curveHeight, bool useLocalSpace);
    platform::TaskHandle MoveRectTransformAlongPath(platform::RectTransform& rectTransform, Waypoints waypoints,
                                                    float duration, bool useLocalSpace);
    platform::TaskHandle MoveRectTransformAlongPath(platform::RectTransform& rectTransform,
                                                    std::vector<platform::Vector3> waypoints, float duration,
                                                    bool useLocalSpace);

private:
    // Routine builders: the routine, not yet started.
    static platform::Task _MoveTransformToTargetPosition(platform::Ref<platform::GameObject> target,
                                                         platform::Vector3 targetPosition, float duration,
                                                         bool useLocalSpace);
    static platform::Task _RotateTransformToTargetRotation(platform::Ref<platform::GameObject> target,
                                                           platform::Quaternion targetRotation, float duration,
                                                           bool useLocalSpace);
    static platform::Task _ScaleTransformToTargetScale(platform::Ref<platform::GameObject> target,
                                                       platform::Vector3 targetScale, float duration);
    static platform::Task _MoveTransformAlongBezierCurve(platform::Ref<platform::GameObject> target,
                                                         std::vector<platform::Vector3> points, float duration,
                                                         float curveHeight, bool useLocalSpace);
    static platform::Task _MoveTransformAlongPath(platform::Ref<platform::GameObject> target, Waypoints waypoints,
                                                  float duration, bool useLocalSpace);
    static platform::Task _PingPongTransformScale(platform::Ref<platform::GameObject> target,
                                                  platform::Vector3 minScale, platform::Vector3 maxScale,
                                                  float duration);
    static platform::Task _PingPongOnceTransformScale(platform::Ref<platform::GameObject> target,
                                                      platform::Vector3 minScale, platform::Vector3 maxScale,
                                                      float duration);
    static platform::Task _TweenValue(platform::Ref<platform::GameObject> anchor, float from, float to,
                                      float duration, Ease ease, std::function<void(float)> write);
    static platform::Task _DelayedAction(std::function<void()> action, float delay);
    static platform::Task _MoveRectTransformToTargetPosition(platform::RectTransform& rectTransform,
                                                             platform::Vector3 targetPosition, float duration,
                                                             bool useLocalSpace);
    static platform::Task _RotateRectTransformToTargetRotation(platform::RectTransform& rectTransform,
                                                               platform::Quaternion targetRotation, float duration,
                                                               bool useLocalSpace);
    static platform::Task _ScaleRectTransformToTargetScale(platform::RectTransform& rectTransform,
                                                           platform::Vector3 targetScale, float duration);
    static platform::Task _MoveRectTransformAlongBezierCurve(platform::RectTransform& rectTransform,
                                                             std::vector<platform::Vector3> points, float duration,
                                                             float curveHeight, bool useLocalSpace);
    static platform::Task _MoveRectTransformAlongPath(platform::RectTransform& rectTransform, Waypoints waypoints,
                                                      float duration, bool useLocalSpace);

    /// Starts a tween on the global scheduler, anchored to the object that owns `transform`.
    static platform::TaskHandle Run(platform::Task routine, platform::Transform& transform);
};
