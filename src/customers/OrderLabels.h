// Orders that stay readable and keep off the interface: a recipe name (or a serving holder's cup
// size) that would run off the side of the screen (a customer of a side line, a long name) is moved
// sideways into the view, and the names over neighbouring customers are lifted, each straight up,
// until no two cover each other on the screen. A name or an order bubble that still meets the
// interface (the top bar, the shelf, the view buttons) or leaves the safe area, as in a machine's
// close view, is not drawn that frame. Looks only: the customers and their orders are untouched, and
// a world that nothing draws (a headless run) skips it.
#pragma once
#include <optional>
#include <vector>

#include "platform/Camera.h"
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/ScreenBounds.h"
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

/// How far to move a label sideways (pixels) so that its box lies between `left` and `right`; a
/// label wider than that is centred between them.
float ShiftIntoView(const LabelBox& box, float left, float right);

/// Places the active customers' recipe names and their lines' cup sizes every frame, after the
/// customers have moved: inside the safe area's sides, names lifted apart; then hides the names and
/// bubbles that would cover the interface.
class OrderLabelLayout : public platform::Component {
public:
    /// A character's width, as a share of the text's height (the names are measured by it).
    static constexpr float kCharWidth = platform::kAverageCharWidth;
    /// Pixels kept between a name and the side of the safe area.
    static constexpr float kSideMargin = 6;
    void LateUpdate() override;
    std::string TypeName() const override { return "OrderLabelLayout"; }

private:
    /// Moves the shown cup sizes of the serving holders into the view's sides (listed in shownSizes_).
    void PlaceCupSizes(const platform::Camera& camera, const platform::Rect& safe);
    struct Label {
        platform::Text* text;
        platform::Vector3 rest;  // the label's place over its customer (world)
        float pixelsPerUnit;     // screen pixels per world unit at the label, upwards
        float pixelsAcross;      // the same, along the screen's right
        float shift;             // pixels moved sideways into the view
        bool inView;             // its customer is inside the view's sides
        float bottom;            // its box's bottom where it rests
    };
    // Kept from frame to frame, refilled each time, so that a steady frame allocates nothing.
    std::vector<Label> labels_;
    std::vector<LabelBox> boxes_;
    std::vector<float> lift_;
    std::vector<size_t> order_, placed_;
    std::vector<platform::Rect> interface_;
    std::vector<platform::Text*> shownSizes_;
    struct SizeLabel {
        platform::Ref<platform::Text> text;
        platform::Vector3 rest;  // its local position as built
    };
    std::vector<SizeLabel> sizeLabels_;  // the serving holders' labels seen so far
};

/// Draws or hides what `object` and its children draw (meshes, pictures, texts), leaving their
/// objects active so that the game's own showing and hiding go on as before.
void SetDrawn(platform::GameObject& object, bool drawn);
