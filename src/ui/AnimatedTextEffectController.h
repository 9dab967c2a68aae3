// A floating world-space text of the effect pool (coins earned, experience, damage): it either
// rises eight units while fading out and shrinking away, or flies to a target and shrinks as it
// arrives; then it hides itself with its look restored, ready for the next use.
#pragma once
#include <string>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Task.h"
#include "platform/Ui.h"

class AnimatedTextEffectController : public platform::Component {
public:
    float animSpeed = 1;  // rise-and-fade: progress per second; fly: units per second
    platform::Ref<platform::Text> tmp;  // the animated text, found when enabled
    platform::TaskHandle animCor;       // the running animation (own runner)
    bool firstActivation = true;        // the first enabling (the pool making the copy) plays nothing
    bool autoActivate = false;          // play on every enabling after the first
    bool playOnActivation = false;      // play on the next enabling (InitText on an inactive object)
    platform::Ref<platform::GameObject> targetToMove;  // fly-mode target; none rises and fades

    void OnEnable() override;
    /// Shows `textValue` and plays the animation now (or on the next enabling when inactive), flying
    /// to `target` when one is given.
    void InitText(const std::string& textValue, platform::Transform* target);
    std::string TypeName() const override { return "AnimatedTextEffectController"; }

private:
    void Play();
    platform::Task AnimateText();
    void Finish(const platform::Color& initialColor, const platform::Vector3& initialScale);
};
