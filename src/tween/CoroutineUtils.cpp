// The tween service's routines.
#include "tween/CoroutineUtils.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Ui.h"
#include "platform/World.h"
#include "tween/MyMathUtils.h"

using platform::GameObject;
using platform::NextFrame;
using platform::Quaternion;
using platform::RectTransform;
using platform::Ref;
using platform::Task;
using platform::TaskHandle;
using platform::Transform;
using platform::Vector3;

namespace {

/// The transform of a tween's target, or nullptr once its object is gone.
Transform* Live(const Ref<GameObject>& target) {
    // Callers resolve the Ref again after every suspension, since the object may be destroyed
    // between frames; a Transform pointer must not be carried across a co_await.
    GameObject* go = target.Get();
    return go ? &go->transform() : nullptr;
}

// Asked of the world at every step, so a running tween follows each frame's own length.
float FrameDelta() { return platform::World::Current().deltaTime(); }

// Callers divide only inside a loop guarded by elapsed < duration with elapsed starting at 0, so
// duration is above 0 here. With 0.15 of 0.3 seconds gone the result is 0.5.
float Ratio(float elapsed, float duration) { return std::clamp(elapsed / duration, 0.f, 1.f); }

// The transform properties a tween writes, each with its interpolation.
struct PositionProperty {
    // One flag steers both Read and Write, so the start value and the written values share a
    // coordinate space. The target value must be given in that same space.
    bool local = false;
    Vector3 Read(const Transform& t) const { return local ? t.localPosition() : t.position(); }
    void Write(Transform& t, const Vector3& v) const {
        if (local)
            t.SetLocalPosition(v);
        else
            t.SetPosition(v);
    }
    // Does not clamp t itself; the share comes from Ratio, already within 0 to 1. From 2 to 6 at t
    // = 0.25 gives 3.
    static Vector3 Mix(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }
};

// Offers the same Read, Write and Mix as PositionProperty, which is all Interpolate needs. A
// further property has to match these three.
struct RotationProperty {
    bool local = false;
    Quaternion Read(const Transform& t) const { return local ? t.localRotation() : t.rotation(); }
    void Write(Transform& t, const Quaternion& q) const {
        if (local)
            t.SetLocalRotation(q);
        else
            t.SetRotation(q);
    }
    // Slerp rather than a per-component blend, which would not keep the rotation at unit length or
    // turn at an even speed.
    static Quaternion Mix(const Quaternion& a, const Quaternion& b, float t) { return platform::Slerp(a, b, t); }
};

// Has no space flag, because both reading and writing go to the local scale.
struct ScaleProperty {
    Vector3 Read(const Transform& t) const { return t.localScale(); }
    void Write(Transform& t, const Vector3& v) const { t.SetLocalScale(v); }
    static Vector3 Mix(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }
};

// Move, rotate and scale share one model: write the value for the time so far, then advance the
// time; once it is up, write the end value exactly.
template <class Property, class Value>
Task Interpolate(Ref<GameObject> target, Property property, Value end, float duration) {
    Transform* t = Live(target);
    if (!t) co_return;
    // Read once, on the routine's first step. Every later write is computed from this value, so
    // changes made to the same property elsewhere during the tween are overwritten.
    const Value start = property.Read(*t);
    float elapsed = 0;
    // With duration 1 and frames of 0.25 the loop writes at shares 0, 0.25, 0.5 and 0.75, and the
    // fifth step leaves it for the end value. A duration of 0 or less skips the loop, so the end
    // value is written on the first step.
    while (elapsed < duration) {
        if (!(t = Live(target))) co_return;
        property.Write(*t, Property::Mix(start, end, Ratio(elapsed, duration)));
        elapsed += FrameDelta();
        co_await NextFrame();
    }
    // The loop mixes only while time remains, so its last value falls short of the end; this write
    // closes the gap.
    if ((t = Live(target))) property.Write(*t, end);
}

/// A triangle wave over 2 * duration: 0 at the start, 1 at `duration`, 0 again at 2 * duration.
float PingPongFactor(float elapsed, float duration) {
    // The negated comparison also catches a NaN duration, which duration <= 0 would let through.
    if (!(duration > 0)) return 1.f;  // no wave to follow: stay at the peak rather than write NaN
    const float period = 2.f * duration;
    // Folds the time into one period; the clamp absorbs rounding at its edges. For duration 0.5
    // and elapsed 1.25, period is 1, r is 0.25, p is 0.25 and the factor 0.5, rising. At elapsed
    // 0.75, r is 0.75 and the factor is again 0.5, now falling.
    const float r = std::clamp(elapsed - period * std::floor(elapsed / period), 0.f, period);
    const float p = duration - std::abs(r - duration);
    return std::clamp(p / duration, 0.f, 1.f);
}

}  // namespace

void CoroutineUtils::Init() {
    // Set ahead of the base Init, so the flag already holds its value when that runs.
    persistOnSceneLoad = false;
    MonoSingleton<CoroutineUtils>::Init();
}

TaskHandle CoroutineUtils::Run(Task routine, Transform& transform) {
    // The anchor comes on top of the check each routine makes for its target at every step.
    // DelayedAction does not pass through here and has no anchor.
    return platform::World::Current().scheduler().Start(std::move(routine).Anchor(&transform.gameObject()));
}

// ---- starting operations ----

TaskHandle CoroutineUtils::MoveTransformToTargetPosition(Transform& transform, Vector3 targetPosition,
                                                         float duration, bool useLocalSpace) {
    // The object's address becomes a Ref parameter stored in the task, so the routine never holds
    // the caller's Transform reference.
    return Run(_MoveTransformToTargetPosition(&transform.gameObject(), targetPosition, duration, useLocalSpace),
               transform);
}

TaskHandle CoroutineUtils::RotateTransformToTargetRotation(Transform& transform, Quaternion targetRotation,
                                                           float duration, bool useLocalSpace) {
    return Run(_RotateTransformToTargetRotation(&transform.gameObject(), targetRotation, duration, useLocalSpace),
               transform);
}

TaskHandle CoroutineUtils::ScaleTransformToTargetScale(Transform& transform, Vector3 targetScale, float duration) {
    return Run(_ScaleTransformToTargetScale(&transform.gameObject(), targetScale, duration), transform);
}

TaskHandle CoroutineUtils::MoveTransformAlongBezierCurve(Transform& transform, const std::vector<Vector3>& points,
                                                         float duration, float curveHeight, bool useLocalSpace) {
    // The builder takes the points by value, so the task owns a copy and the caller's vector may
    // change or go away once this returns.
    return Run(_MoveTransformAlongBezierCurve(&transform.gameObject(), points, duration, curveHeight, useLocalSpace),
               transform);
}

TaskHandle CoroutineUtils::MoveTransformAlongPath(Transform& transform, Waypoints waypoints, float duration,
                                                  bool useLocalSpace) {
    // The task takes a share in the list's ownership, which keeps it alive for the whole run while
    // the owner's edits stay visible.
    return Run(_MoveTransformAlongPath(&transform.gameObject(), std::move(waypoints), duration, useLocalSpace),
               transform);
}

TaskHandle CoroutineUtils::MoveTransformAlongPath(Transform& transform, std::vector<Vector3> waypoints,
                                                  float duration, bool useLocalSpace) {
    // The new shared pointer is held by the task alone, so this path cannot change while it runs.
    // Its type selects the overload above.
    return MoveTransformAlongPath(transform, std::make_shared<const std::vector<Vector3>>(std::move(waypoints)),
                                  duration, useLocalSpace);
}

TaskHandle CoroutineUtils::PingPongTransformScale(Transform& transform, Vector3 minScale, Vector3 maxScale,
                                                  float duration) {
    // The assert vanishes when NDEBUG is defined; a zero duration then makes PingPongFactor return
    // 1 and the scale is held at maxScale.
    assert(duration > 0 && "a ping-pong needs a positive duration");
    return Run(_PingPongTransformScale(&transform.gameObject(), minScale, maxScale, duration), transform);
}

TaskHandle CoroutineUtils::PingPonOnceTransformScale(Transform& transform, Vector3 minScale, Vector3 maxScale,
                                                     float duration) {
    assert(duration > 0 && "a pulse needs a positive duration");
    return Run(_PingPongOnceTransformScale(&transform.gameObject(), minScale, maxScale, duration), transform);
}

TaskHandle CoroutineUtils::TweenValue(GameObject& anchor, float from, float to, float duration, Ease ease,
                                      std::function<void(float)> write) {
    // The writer runs before this call returns, so whatever it touches must be ready by then. A
    // NaN duration takes this branch too, and the caller gets a default-constructed handle.
    if (!(duration > 0)) {
        if (write) write(to);
        return {};
    }
    return Run(_TweenValue(&anchor, from, to, duration, ease, std::move(write)), anchor.transform());
}

TaskHandle CoroutineUtils::DelayedAction(std::function<void()> action, float delay) {
    // Started without an anchor, so no object's end is tied to this task. The action itself must
    // cope with anything it uses having gone by the time it runs.
    return platform::World::Current().scheduler().Start(_DelayedAction(std::move(action), delay));
}

// ---- routines ----

Task CoroutineUtils::_MoveTransformToTargetPosition(Ref<GameObject> target, Vector3 targetPosition, float duration,
                                                    bool useLocalSpace) {
    // Not a coroutine itself: it returns the task made by Interpolate, whose by-value parameters
    // hold everything the tween needs.
    return Interpolate(std::move(target), PositionProperty{useLocalSpace}, targetPosition, duration);
}

Task CoroutineUtils::_RotateTransformToTargetRotation(Ref<GameObject> target, Quaternion targetRotation,
                                                      float duration, bool useLocalSpace) {
    return Interpolate(std::move(target), RotationProperty{useLocalSpace}, targetRotation, duration);
}

Task CoroutineUtils::_ScaleTransformToTargetScale(Ref<GameObject> target, Vector3 targetScale, float duration) {
    return Interpolate(std::move(target), ScaleProperty{}, targetScale, duration);
}

Task CoroutineUtils::_MoveTransformAlongBezierCurve(Ref<GameObject> target, std::vector<Vector3> points,
                                                    float duration, float curveHeight, bool useLocalSpace) {
    // Checked when the task takes its first step, not when it is built. The transform is left
    // untouched.
    if (points.size() < 4) {
        platform::Log::Error("At least 4 points are required for a Bezier curve.");
        co_return;
    }
    const Vector3 startPoint = points[0], pointA = points[1], pointB = points[2], endPoint = points[3];
    const PositionProperty position{useLocalSpace};
    float elapsed = 0;
    while (elapsed < duration) {
        Transform* t = Live(target);
        if (!t) co_return;
        // The share is passed without Ratio: the loop condition keeps it below 1, and the body is
        // entered only with a duration above 0.
        position.Write(*t, MyMathStuff::MyMathUtils::CalculateBezierPoint(startPoint, pointA, pointB, endPoint,
                                                                          elapsed / duration, curveHeight));
        elapsed += FrameDelta();
        co_await NextFrame();
    }
    // Writes the end point directly, so curveHeight has no influence on where the object comes to
    // rest.
    if (Transform* t = Live(target)) position.Write(*t, endPoint);
}

Task CoroutineUtils::_MoveTransformAlongPath(Ref<GameObject> target, Waypoints waypoints, float duration,
                                             bool useLocalSpace) {
    // Guards the start only, including the size() - 1 divisor below; a list shortened later is
    // handled at each segment start.
    if (!waypoints || waypoints->size() < 2) {
        platform::Log::Error("At least 2 waypoints are required for a path.");
        co_return;
    }
    // Fixed once for the run: 5 waypoints over 2 seconds give 0.5 per segment. Waypoints added
    // later each take another such share, so the whole tween then lasts longer than duration.
    const float pathDuration = duration / static_cast<float>(waypoints->size() - 1);
    const PositionProperty position{useLocalSpace};
    // The list is read afresh at each segment start, so its owner's edits take effect on the next segment.
    for (size_t i = 0;; ++i) {
        const std::vector<Vector3>& list = *waypoints;
        if (list.empty()) co_return;  // emptied by its owner: nothing left to reach
        // With 3 waypoints, i = 0 and i = 1 are segments and i = 2 lands here to write the last
        // point exactly. A list cut short during the run also ends here, jumping to its new last
        // point.
        if (i + 1 >= list.size()) {
            if (Transform* t = Live(target)) position.Write(*t, list.back());
            co_return;
        }
        // Copied by value, because an edit by the owner during a co_await could reallocate the
        // vector and leave references to its elements dangling.
        const Vector3 startPoint = list[i], endPoint = list[i + 1];
        // Time left over at a segment's end is dropped: each segment lasts at least pathDuration.
        float elapsed = 0;
        // When a segment runs out, the next one starts in the same step and writes its start point
        // at share 0, so corners are hit exactly. With a duration of 0 every segment is skipped
        // and the last point is written at once.
        while (elapsed < pathDuration) {
            Transform* t = Live(target);
            if (!t) co_return;
            position.Write(*t, startPoint + (endPoint - startPoint) * Ratio(elapsed, pathDuration));
            elapsed += FrameDelta();
            co_await NextFrame();
        }
    }
}

Task CoroutineUtils::_PingPongTransformScale(Ref<GameObject> target, Vector3 minScale, Vector3 maxScale,
                                             float duration) {
    float elapsed = 0;
    // Has no end of its own; apart from being stopped from outside, it leaves only when the target
    // is gone.
    for (;;) {
        Transform* t = Live(target);
        if (!t) co_return;
        // Advanced before the write, unlike in Interpolate, so the first scale written is already
        // one frame into the wave. The total keeps growing and PingPongFactor folds it back into a
        // period.
        elapsed += FrameDelta();
        t->SetLocalScale(minScale + (maxScale - minScale) * PingPongFactor(elapsed, duration));
        co_await NextFrame();
    }
}

Task CoroutineUtils::_PingPongOnceTransformScale(Ref<GameObject> target, Vector3 minScale, Vector3 maxScale,
                                                 float duration) {
    // Tested before advancing: the last write is of the step that carried the time past `duration`, where
    // the wave has just turned; that value stays.
    float elapsed = 0;
    // Time equal to duration still passes. With duration 1 and frames of 0.25 the writes fall at
    // 0.25, 0.5, 0.75, 1 and 1.25; the last has factor 0.75, so the scale rests three quarters of
    // the way to maxScale.
    while (!(elapsed > duration)) {
        Transform* t = Live(target);
        if (!t) co_return;
        elapsed += FrameDelta();
        t->SetLocalScale(minScale + (maxScale - minScale) * PingPongFactor(elapsed, duration));
        co_await NextFrame();
    }
}

Task CoroutineUtils::_TweenValue(Ref<GameObject> anchor, float from, float to, float duration, Ease ease,
                                 std::function<void(float)> write) {
    float elapsed = 0;
    while (elapsed < duration) {
        // The Ref is tested directly instead of through Live, as the anchor only decides whether
        // to go on; its transform is not written here.
        if (!anchor) co_return;
        // The writer must accept values beyond `to`: from 0 to 100 at half time, InCubic gives
        // 12.5 but OutBack about 108.8.
        if (write) write(from + (to - from) * Eased(ease, Ratio(elapsed, duration)));
        elapsed += FrameDelta();
        co_await NextFrame();
    }
    // The anchor is tested again because the loop may have ended right after a suspension.
    if (anchor && write) write(to);
}

Task CoroutineUtils::_DelayedAction(std::function<void()> action, float delay) {
    // The callable is a by-value parameter, so it stays alive in the task during the wait.
    co_await platform::WaitForSeconds(delay);
    // Calling an empty std::function would throw std::bad_function_call.
    if (action) action();
}

// ---- interface widgets: the widget's transform is the one source of truth for its placement ----
// The Rect builders are plain functions handing back the transform routine, so no reference to the
// widget is kept in a task.

Task CoroutineUtils::_MoveRectTransformToTargetPosition(RectTransform& rectTransform, Vector3 targetPosition,
                                                        float duration, bool useLocalSpace) {
    // The object's address is taken during this call; from there on the task tracks the widget
    // through a Ref, like any other target.
    return _MoveTransformToTargetPosition(&rectTransform.gameObject(), targetPosition, duration, useLocalSpace);
}

Task CoroutineUtils::_RotateRectTransformToTargetRotation(RectTransform& rectTransform, Quaternion targetRotation,
                                                          float duration, bool useLocalSpace) {
    return _RotateTransformToTargetRotation(&rectTransform.gameObject(), targetRotation, duration, useLocalSpace);
}

Task CoroutineUtils::_ScaleRectTransformToTargetScale(RectTransform& rectTransform, Vector3 targetScale,
                                                      float duration) {
    return _ScaleTransformToTargetScale(&rectTransform.gameObject(), targetScale, duration);
}

Task CoroutineUtils::_MoveRectTransformAlongBezierCurve(RectTransform& rectTransform, std::vector<Vector3> points,
                                                        float duration, float curveHeight, bool useLocalSpace) {
    // The points are already this function's own copy, so they are moved on instead of copied
    // again.
    return _MoveTransformAlongBezierCurve(&rectTransform.gameObject(), std::move(points), duration, curveHeight,
                                          useLocalSpace);
}

Task CoroutineUtils::_MoveRectTransformAlongPath(RectTransform& rectTransform, Waypoints waypoints, float duration,
                                                 bool useLocalSpace) {
    return _MoveTransformAlongPath(&rectTransform.gameObject(), std::move(waypoints), duration, useLocalSpace);
}

TaskHandle CoroutineUtils::MoveRectTransformToTargetPosition(RectTransform& rectTransform, Vector3 targetPosition,
                                                             float duration, bool useLocalSpace) {
    // The routine's target and the anchor given to Run both come from the same widget.
    return Run(_MoveRectTransformToTargetPosition(rectTransform, targetPosition, duration, useLocalSpace),
               rectTransform.transform());
}

TaskHandle CoroutineUtils::RotateRectTransformToTargetRotation(RectTransform& rectTransform,
                                                               Quaternion targetRotation, float duration,
                                                               bool useLocalSpace) {
    return Run(_RotateRectTransformToTargetRotation(rectTransform, targetRotation, duration, useLocalSpace),
               rectTransform.transform());
}

TaskHandle CoroutineUtils::ScaleRectTransformToTargetScale(RectTransform& rectTransform, Vector3 targetScale,
                                                           float duration) {
    return Run(_ScaleRectTransformToTargetScale(rectTransform, targetScale, duration), rectTransform.transform());
}

TaskHandle CoroutineUtils::MoveRectTransformAlongBezierCurve(RectTransform& rectTransform,
                                                             const std::vector<Vector3>& points, float duration,
                                                             float curveHeight, bool useLocalSpace) {
    // The caller's points are copied once, into the builder's parameter, and moved from there into
    // the routine.
    return Run(_MoveRectTransformAlongBezierCurve(rectTransform, points, duration, curveHeight, useLocalSpace),
               rectTransform.transform());
}

TaskHandle CoroutineUtils::MoveRectTransformAlongPath(RectTransform& rectTransform, Waypoints waypoints,
                                                      float duration, bool useLocalSpace) {
    // Only the pointer is handed on, so edits to the shared list reach a widget's path at its next
    // segment too.
    return Run(_MoveRectTransformAlongPath(rectTransform, std::move(waypoints), duration, useLocalSpace),
               rectTransform.transform());
}

TaskHandle CoroutineUtils::MoveRectTransformAlongPath(RectTransform& rectTransform, std::vector<Vector3> waypoints,
                                                      float duration, bool useLocalSpace) {
    // Wraps the vector and passes it to the shared-pointer overload, leaving one path routine to
    // serve both forms.
    return MoveRectTransformAlongPath(
        rectTransform, std::make_shared<const std::vector<Vector3>>(std::move(waypoints)), duration, useLocalSpace);
}
