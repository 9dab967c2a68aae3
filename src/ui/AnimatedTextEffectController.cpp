// The rise-and-fade and fly-to-target animations of floating texts.
#include "ui/AnimatedTextEffectController.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "platform/World.h"

using platform::Vector3;

namespace {

// InitText stores the text and the optional target, then either plays at once or leaves a flag for
// OnEnable to act on. Play replaces a running animation with AnimateText, which chooses its mode
// once, at the start, by whether a target is set. Both modes end in Finish, which puts colour and
// scale back before hiding the object, so the next use starts from a full-size, opaque text.
platform::Color LerpColor(const platform::Color& a, const platform::Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// A step that covers the remaining distance lands exactly on the goal, so repeated calls cannot
// overshoot or jitter around it. Otherwise the offset is scaled down: 5 units away with a step of
// 2 moves 0.4 of the way.
Vector3 MoveTowards(const Vector3& from, const Vector3& to, float maxStep) {
    const Vector3 delta = to - from;
    const float distance = glm::length(delta);
    if (distance <= maxStep || distance == 0.0f) return to;
    return from + delta * (maxStep / distance);
}

platform::Text* FirstWorldSpaceText(platform::GameObject& go) {
    for (platform::Text* text : go.GetComponentsInChildren<platform::Text>(true))
        if (text->isWorldSpace()) return text;
    return nullptr;
}

}  // namespace

void AnimatedTextEffectController::OnEnable() {
    if (!tmp) tmp = FirstWorldSpaceText(gameObject());
    if (!tmp) {
        // Not a text effect after all: switch the whole effect off rather than animate nothing.
        platform::Transform* parent = transform().parent();
        (parent ? parent->gameObject() : gameObject()).SetActive(false);
        return;
    }
    // Returns before the play flags are read, so a pending playOnActivation survives until the
    // next enabling.
    if (firstActivation) {
        firstActivation = false;
        return;
    }
    if (autoActivate || playOnActivation) Play();
}

void AnimatedTextEffectController::InitText(const std::string& textValue, platform::Transform* target) {
    if (!tmp) tmp = FirstWorldSpaceText(gameObject());
    if (tmp) tmp->text = textValue;
    targetToMove = target ? &target->gameObject() : nullptr;
    if (gameObject().activeInHierarchy())
        Play();
    else
        playOnActivation = true;
}

void AnimatedTextEffectController::Play() {
    if (!tmp) return;
    // Two runs at once would both write the position and scale, so the old one has to stop first.
    StopCoroutine(animCor);
    animCor = StartCoroutine(AnimateText().Anchor(this));
}

platform::Task AnimatedTextEffectController::AnimateText() {
    platform::World& world = gameObject().world();
    platform::Color initialColor = tmp->color;
    // Play can interrupt a run that is half faded. Forcing full alpha keeps that faded colour from
    // becoming the start of this run and the look restored at its end.
    initialColor.a = 1;
    platform::Color targetColor = initialColor;
    targetColor.a = 0;
    const Vector3 initialScale(1), targetScale(0);
    float t = 0;

    if (!targetToMove) {
        const Vector3 initialPosition = transform().position();
        const Vector3 targetPosition = initialPosition + Vector3(0, 8, 0);
        while (t < 1) {
            t += world.deltaTime() * animSpeed;
            const float c = std::clamp(t, 0.0f, 1.0f);
            if (tmp) tmp->color = LerpColor(initialColor, targetColor, c);
            transform().SetPosition(platform::Lerp(initialPosition, targetPosition, c));
            transform().SetLocalScale(platform::Lerp(initialScale, targetScale, c));
            co_await platform::NextFrame();
        }
    } else {
        // Starts above the shrink threshold of 3, so the first pass only moves; later passes test
        // the distance left by the previous frame.
        float d = 100;
        for (;;) {
            if (!targetToMove) break;  // the target went away: end the run instead of flying nowhere
            if (t < 1) t += world.deltaTime() * animSpeed;
            // One step serves both movement and scale. Going from scale 1 to 0 on three axes is
            // also a distance of about 1.73, so the text shrinks in pace with its approach and is
            // at roughly a fifth of its size when it stops near a still target.
            const float step = world.deltaTime() * animSpeed;
            const Vector3 target = targetToMove->transform().position();
            transform().SetPosition(MoveTowards(transform().position(), target, step));
            if (d < 3) transform().SetLocalScale(MoveTowards(transform().localScale(), targetScale, step));
            const Vector3 offset = target - transform().position();
            d = glm::dot(offset, offset);  // squared: 3 is about 1.73 units, 0.1 about 0.32
            co_await platform::NextFrame();
            // Tested after the wait, so the final position lasts a frame before Finish hides the
            // text.
            if (d <= 0.1f) break;
        }
    }
    Finish(initialColor, initialScale);
}

void AnimatedTextEffectController::Finish(const platform::Color& initialColor, const Vector3& initialScale) {
    // Restore first: switching the object off ends this task's runner.
    if (tmp) tmp->color = initialColor;
    transform().SetLocalScale(initialScale);
    playOnActivation = false;
    gameObject().SetActive(false);
}
