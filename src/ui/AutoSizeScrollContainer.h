// Starts a scroll view at its top whenever it opens.
#pragma once
#include <string>

#include "platform/Component.h"
#include "platform/Ui.h"

/// Scrolls `scrollRect` to the top each time it is enabled.
class AutoSizeScrollContainer : public platform::Component {
public:
    platform::Ref<platform::ScrollRect> scrollRect;
    void OnEnable() override;
    std::string TypeName() const override { return "AutoSizeScrollContainer"; }
};
