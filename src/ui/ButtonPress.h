// The feel of a pressed button: it sinks a little (smaller, darker) while the finger is on it and
// springs back when the finger lifts, through the tween service. Its hit rectangle shrinks with it
// by only a few per cent, so a release anywhere but the very edge still clicks.
#pragma once
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Task.h"
#include "platform/Ui.h"
#include "tween/Easing.h"

class ButtonPress : public platform::Component, public platform::IPointerDownHandler, public platform::IPointerUpHandler {
public:
    /// The scale while held, of the scale the button had before the press.
    float pressedScale = 0.94f;
    /// How much darker its image is while held (0 none, 1 black).
    float darken = 0.15f;
    float pressSeconds = 0.06f;
    float releaseSeconds = 0.25f;

    /// True while pressed or springing back.
    bool moving() const;

    void OnPointerDown(platform::PointerEventData& e) override;
    void OnPointerUp(platform::PointerEventData& e) override;
    void OnDisable() override;
    std::string TypeName() const override { return "ButtonPress"; }

private:
    /// Writes `depth` of the press (0 up, 1 fully down).
    void Sink(float depth);
    void TweenTo(float depth, float seconds, Ease ease);
    bool held_ = false;
    float depth_ = 0;
    platform::Vector3 restScale_{1};
    platform::Color restColor_{1, 1, 1, 1};
    platform::TaskHandle tween_;
};
