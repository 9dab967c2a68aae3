// Order labels that never overlap: the recipe names over neighbouring customers are lifted, each
// straight up over its own customer, until no two cover each other on the screen. Looks only: the
// customers and their orders are untouched.
#pragma once
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Ui.h"

/// A label's box on the screen: centre x, bottom y, size (pixels).
struct LabelBox {
    float x = 0, y = 0, width = 0, height = 0;
};

/// How far to lift each label (pixels, 0 or more, same order as `boxes`) so that no two overlap: a
/// label is lifted over every lower-placed label it would cover, keeping `gap` pixels between them.
/// Labels keep their x, so each stays over its customer.
std::vector<float> SeparateLabels(const std::vector<LabelBox>& boxes, float gap = 4);
/// The same into `lift`, with `order` and `placed` as working lists: kept by the caller, a frame
/// allocates nothing once they have grown to the number of labels.
void SeparateLabels(const std::vector<LabelBox>& boxes, float gap, std::vector<float>& lift,
                    std::vector<size_t>& order, std::vector<size_t>& placed);

/// Lifts the active customers' recipe names apart every frame, after the customers have moved.
class OrderLabelLayout : public platform::Component {
public:
    /// A bold character's width, as a share of the text's height (the names are measured by it).
    static constexpr float kCharWidth = 0.62f;
    void LateUpdate() override;
    std::string TypeName() const override { return "OrderLabelLayout"; }

private:
    struct Label {
        platform::Text* text;
        platform::Vector3 rest;  // the label's place over its customer (world)
        float pixelsPerUnit;     // screen pixels per world unit at the label, upwards
    };
    // Kept from frame to frame, refilled each time.
    std::vector<Label> labels_;
    std::vector<LabelBox> boxes_;
    std::vector<float> lift_;
    std::vector<size_t> order_, placed_;
};
