// Grows a container to a target size while a cup holder's body stands in this object's trigger volume,
// and shrinks it back when the body leaves, at a constant rate in scale units per second.
#pragma once
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Task.h"

class TriggerScaleChange : public platform::Component {
public:
    /// Local scale to reach while a body is inside.
    platform::Vector3 targetScale{2, 2, 2};
    /// Scale change per second (distance in scale space); above 0, or the change is immediate.
    float scaleSpeed = 2;
    /// The container's local scale on its first frame.
    platform::Vector3 initialScale{1, 1, 1};
    /// A body of the cup-holder layer is inside.
    bool playerInside = false;
    /// The running scale task on this component's own runner.
    platform::TaskHandle scaleTask;
    /// The object whose local scale changes (set with the scene).
    platform::Ref<platform::GameObject> container;

    void Start() override;
    void OnTriggerEnter(platform::Collider& other) override;
    void OnTriggerExit(platform::Collider& other) override;
    std::string TypeName() const override { return "TriggerScaleChange"; }

private:
    void ScaleTowards(platform::Vector3 target);
    platform::Task ScaleObject(platform::Vector3 target);
};
