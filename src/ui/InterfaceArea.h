// Marks a widget as part of the interface the room never covers (the top bar, the shelf, the view
// buttons): the room's pictures over the counter (order bubbles, recipe names) keep clear of it.
#pragma once
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

namespace platform {
class World;
}

class InterfaceArea : public platform::Component {
public:
    /// The widget's rectangle on the screen (empty without a RectTransform).
    platform::Rect screenRect() const;
    /// The rectangles of the world's interface areas that are showing (active in the hierarchy).
    static std::vector<platform::Rect> Showing(const platform::World& world);
    /// The same into `out` (cleared first): a caller that keeps it allocates nothing per frame.
    static void Showing(const platform::World& world, std::vector<platform::Rect>& out);
    std::string TypeName() const override { return "InterfaceArea"; }
};
