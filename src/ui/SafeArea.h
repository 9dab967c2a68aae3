// Fits an interface panel to the screen's safe area (notches and rounded corners), at creation and
// again whenever the screen changes (a resize, full screen, other insets).
#pragma once
#include <cstdint>
#include <string>

#include "platform/Component.h"

/// Anchors its rectangle to the screen's safe area, as fractions of the screen.
class SafeArea : public platform::Component {
public:
    void Awake() override { Fit(); }
    void Update() override;
    std::string TypeName() const override { return "SafeArea"; }

private:
    void Fit();
    uint32_t fittedVersion_ = 0;
};
