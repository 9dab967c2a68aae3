// Order labels that never overlap: the recipe names over neighbouring customers are lifted, each
// straight up over its own customer, until no two cover each other on the screen. Looks only: the
// customers and their orders are untouched.
#pragma once
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

/// A label's box on the screen: centre x, bottom y, size (pixels).
struct LabelBox {
    float x = 0, y = 0, width = 0, height = 0;
};

/// How far to lift each label (pixels, 0 or more, same order as `boxes`) so that no two overlap: a
/// label is lifted over every lower-placed label it would cover, keeping `gap` pixels between them.
/// Labels keep their x, so each stays over its customer.
std::vector<float> SeparateLabels(const std::vector<LabelBox>& boxes, float gap = 4);

/// Lifts the active customers' recipe names apart every frame, after the customers have moved.
class OrderLabelLayout : public platform::Component {
public:
    /// A bold character's width, as a share of the text's height (the names are measured by it).
    static constexpr float kCharWidth = 0.62f;
    void LateUpdate() override;
    std::string TypeName() const override { return "OrderLabelLayout"; }
};
