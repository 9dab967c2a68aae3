// Fits an interface panel to the screen's safe area (notches and rounded corners) when it is created.
#pragma once
#include <string>

#include "platform/Component.h"

/// On creation, anchors its rectangle to the screen's safe area, as fractions of the screen.
class SafeArea : public platform::Component {
public:
    void Awake() override;
    std::string TypeName() const override { return "SafeArea"; }
};
