// Pressed buttons.
#include "ui/ButtonPress.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "tween/CoroutineUtils.h"

// A press tweens the depth to 1 and a release tweens it back to 0, with each tween step applied
// through Sink. Sink also stores the depth, so a tween that interrupts another continues from the
// current look instead of jumping. Scale and colour are computed from the look recorded at rest,
// not from the current one, so errors do not build up.
bool ButtonPress::moving() const { return held_ || platform::IsTaskRunning(tween_); }

void ButtonPress::Sink(float depth) {
    depth_ = depth;
    gameObject().transform().SetLocalScale(restScale_ * (1.f + (pressedScale - 1.f) * depth));
    if (auto* image = gameObject().GetComponent<platform::Image>()) {
        // The release easing overshoots below 0, which makes the button briefly larger than at
        // rest; the max keeps that from also brightening the image.
        const float k = 1.f - darken * std::max(depth, 0.f);
        image->color = {restColor_.r * k, restColor_.g * k, restColor_.b * k, restColor_.a};
    }
}

void ButtonPress::TweenTo(float depth, float seconds, Ease ease) {
    gameObject().world().scheduler().Stop(tween_);
    // The tween runs on the game object's behalf, so its callback checks that this component still
    // exists.
    platform::Ref<ButtonPress> self = *this;
    tween_ = CoroutineUtils::instance()->TweenValue(gameObject(), depth_, depth, seconds, ease, [self](float v) {
        if (self) self->Sink(v);
    });
}

void ButtonPress::OnPointerDown(platform::PointerEventData&) {
    if (auto* button = gameObject().GetComponent<platform::Button>(); button && !button->interactable) return;
    // Pressing again during the spring back must not record a half-shrunk button as the rest look,
    // or it would get smaller with quick taps.
    if (!held_ && !platform::IsTaskRunning(tween_)) {  // at rest: what it looks like at rest
        restScale_ = gameObject().transform().localScale();
        if (auto* image = gameObject().GetComponent<platform::Image>()) restColor_ = image->color;
    }
    held_ = true;
    TweenTo(1, pressSeconds, Ease::OutCubic);
}

void ButtonPress::OnPointerUp(platform::PointerEventData&) {
    if (!held_) return;
    held_ = false;
    TweenTo(0, releaseSeconds, Ease::OutBack);
}

void ButtonPress::OnDisable() {
    // A button put away mid-press comes back at rest.
    if (!held_ && !platform::IsTaskRunning(tween_)) return;
    gameObject().world().scheduler().Stop(tween_);
    held_ = false;
    Sink(0);
}
