// Trigger-driven container scaling.
#include "tween/TriggerScaleChange.h"

#include <algorithm>

#include "core/TextResources.h"
#include "platform/Log.h"
#include "platform/Physics.h"
#include "platform/World.h"

using platform::Collider;
using platform::Vector3;

namespace {
bool IsCupHolderBody(const Collider& c) { return c.gameObject().layer() == TextResources::LAYER_CUP_HOLDER; }
}  // namespace

void TriggerScaleChange::Start() {
    if (platform::GameObject* c = container.Get())
        initialScale = c->transform().localScale();
    else
        platform::Log::Warning("TriggerScaleChange on " + gameObject().name + ": no container to scale");
}

void TriggerScaleChange::OnTriggerEnter(Collider& other) {
    if (!IsCupHolderBody(other) || playerInside) return;
    playerInside = true;
    ScaleTowards(targetScale);
}

void TriggerScaleChange::OnTriggerExit(Collider& other) {
    if (!IsCupHolderBody(other) || !playerInside) return;
    playerInside = false;
    ScaleTowards(initialScale);
}

void TriggerScaleChange::ScaleTowards(Vector3 target) {
    StopCoroutine(scaleTask);
    scaleTask = {};
    platform::GameObject* c = container.Get();
    if (!c) return;
    scaleTask = StartCoroutine(ScaleObject(target).Anchor(this).Anchor(c));
}

platform::Task TriggerScaleChange::ScaleObject(Vector3 target) {
    // The container as it was at the start; the task is anchored to it, so it is alive at every step.
    const platform::Ref<platform::GameObject> box = container;
    const Vector3 start = box->transform().localScale();
    // A constant rate whatever the distance; a rate of 0 or less would never arrive, so it jumps.
    const float duration = scaleSpeed > 0 ? glm::distance(start, target) / scaleSpeed : 0.f;
    float elapsed = 0;
    while (elapsed < duration) {
        // Unlike the tween service, time advances before the write.
        elapsed += platform::World::Current().deltaTime();
        box->transform().SetLocalScale(start + (target - start) * std::clamp(elapsed / duration, 0.f, 1.f));
        co_await platform::NextFrame();
    }
    box->transform().SetLocalScale(target);
}
