// The interface's rectangles that the room keeps clear of.
#include "ui/InterfaceArea.h"

#include "platform/GameObject.h"
#include "platform/Ui.h"
#include "platform/World.h"

// Gathers the screen rectangles of the areas that are active and enabled. The overload taking a
// vector clears and refills it, so a frequent caller can reuse its storage. An area without a
// RectTransform still adds a default rectangle.
platform::Rect InterfaceArea::screenRect() const {
    const auto* rect = gameObject().GetComponent<platform::RectTransform>();
    return rect ? rect->screenRect() : platform::Rect{};
}

std::vector<platform::Rect> InterfaceArea::Showing(const platform::World& world) {
    std::vector<platform::Rect> out;
    Showing(world, out);
    return out;
}

void InterfaceArea::Showing(const platform::World& world, std::vector<platform::Rect>& out) {
    out.clear();
    for (const InterfaceArea* area : world.ObjectsOfType<InterfaceArea>())
        if (area->isActiveAndEnabled()) out.push_back(area->screenRect());
}
