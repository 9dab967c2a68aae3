// A flying product icon: the picture that travels from a machine to its product's shelf button.
#pragma once
#include <string>

#include "platform/Object.h"
#include "platform/Ui.h"

class MovingSprite : public platform::Component {
public:
    platform::Ref<platform::RectTransform> rectTransform;
    platform::Ref<platform::Image> image;

    /// Finds its rectangle and image on its own object.
    void Awake() override;
    std::string TypeName() const override { return "MovingSprite"; }
};
