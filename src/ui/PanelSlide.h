// A full-screen panel that slides up into place when it is shown and down off the screen when it is
// hidden, through the tween service. While it leaves, nothing on it takes a tap (its graphics stop
// being raycast targets, its buttons are not interactable), so the screen under it plays at once.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Task.h"

namespace platform {
class Button;
class GameObject;
class Graphic;
}  // namespace platform

class PanelSlide : public platform::Component {
public:
    /// How long a slide in or out takes.
    float seconds = 0.35f;

    /// Activates the panel and slides it in from below (from where it is, when it was leaving).
    /// A shown, settled panel stays as it is. With `taps` false it arrives taking no taps, until a
    /// later Show lets it (a panel that comes up before what it is for has happened).
    void Show(bool taps = true);
    /// Slides the panel out and deactivates it at the end; an inactive panel stays so, and one shown
    /// this frame or the one before (a scene's first screen when the scene goes straight on to the
    /// day) goes at once.
    void Hide();
    /// Shown at once, in place (the first screen of a scene does not arrive).
    void ShowAtOnce();
    /// True while it slides in or out.
    bool moving() const;
    /// True while it slides out.
    bool leaving() const { return leaving_ && moving(); }
    /// True when no panel above `widget` (itself included) is sliding in: what it shows stands still.
    static bool Settled(const platform::GameObject& widget);

    void OnEnable() override;
    void OnDisable() override;
    std::string TypeName() const override { return "PanelSlide"; }

private:
    /// Writes the slide's share of the way in (0 off the screen, 1 in place).
    void Place(float in);
    void TakeTaps(bool taps);
    float in_ = 1;
    bool leaving_ = false;
    bool takesTaps_ = true;
    int64_t shownFrame_ = -1;  // the frame it was last activated in
    platform::TaskHandle slide_;
    // What was turned off while the panel took no taps, to turn on again.
    std::vector<platform::Ref<platform::Graphic>> mutedGraphics_;
    std::vector<platform::Ref<platform::Button>> mutedButtons_;
};
