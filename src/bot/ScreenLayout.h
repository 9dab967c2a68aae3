// What the player sees where, read from the scene without changing it: the shelf's slots, each
// waiting customer with its order (the recipe name, the bubble, the needed cup size on its line's
// serving holder), and the interface's rectangles, all in screen pixels. Tests hold these against
// the screen's edges and against each other.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/World.h"

namespace bot {

struct OrderOnScreen {
    int routeID = -1;                        // the customer's line (0 the middle one)
    std::string recipe;                      // the name shown over the customer
    bool waiting = false;                    // at the ordering spot (the others walk up the line)
    platform::Rect customer;                 // the figure's bounds
    std::optional<platform::Rect> label;     // the recipe name, when drawn
    std::optional<platform::Rect> bubble;    // the order bubble, when drawn
    std::optional<platform::Rect> cupSize;   // the serving holder's size label, when drawn for this customer
};

struct ScreenLayout {
    std::vector<platform::Rect> shelfSlots;  // the shelf's buttons, left to right
    std::vector<OrderOnScreen> orders;       // customers showing an order, in the pool's order
    std::vector<platform::Rect> interface;   // the interface areas the room keeps clear of
};

/// Reads the layout of the world's current frame (after its step, as it will be drawn).
ScreenLayout ReadScreenLayout(const platform::World& world);

}  // namespace bot
