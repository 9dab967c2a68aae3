// The game's screen inside a window: the play area, which keeps to portrait shapes (a landscape or
// squarish window shows it pillarboxed, a very tall one letterboxed), and the safe area inside it
// (clear of notches, rounded corners and system bars).
//
// Coordinates: window and screen pixels count from the bottom-left corner, y up. Everything the
// game sees (cameras, widgets, the pointer) is in screen pixels: the play area's own.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Math.h"

namespace platform {

/// Parts of a window that the interface must keep clear of, in window pixels.
struct Insets {
    int top = 0, right = 0, bottom = 0, left = 0;
    bool operator==(const Insets&) const = default;
};

/// "T,R,B,L" (four whole numbers of pixels, 0 or more) as insets; false with `error` saying why.
bool ParseInsets(std::string_view text, Insets& out, std::string& error);

/// The shapes the play area keeps, as width / height.
struct AspectRules {
    float tallest = 9.f / 21.f;   // a taller window is letterboxed to this shape
    float widest = 3.f / 4.f;     // a wider one (landscape included) is pillarboxed...
    float pillarbox = 9.f / 16.f;  // ...to this shape
};

/// Where the play area sits in a window and what of it is safe.
struct PlayArea {
    int x = 0, y = 0, width = 0, height = 0;  // in window pixels
    Rect safe;                                 // in play-area pixels
};

/// The play area of a window of `windowWidth` x `windowHeight` pixels with `insets`: the whole window
/// when its shape is within the rules, else the centred largest rectangle of the rule's shape; the
/// safe area is the window minus the insets, cut to the play area.
PlayArea FitPlayArea(int windowWidth, int windowHeight, const Insets& insets, const AspectRules& rules = {});

struct Screen {
    int width = 540;  // the play area, in pixels
    int height = 960;
    float safeX = 0, safeY = 0, safeWidth = 540, safeHeight = 960;  // the safe area in screen pixels
    int windowWidth = 540, windowHeight = 960;  // the window the play area sits in
    int viewportX = 0, viewportY = 0;           // the play area's bottom-left corner in the window
    Insets insets;
    AspectRules rules;
    /// Goes up on every change of the play area or the safe area: what follows the screen (canvases,
    /// the safe-area panels, the camera's fit) compares it with the value it last fitted to.
    uint32_t version = 0;

    /// Fits the play area into a window of this size, with the insets set.
    void Resize(int windowW, int windowH);
    void SetInsets(const Insets& value);
    Rect safeArea() const { return {safeX, safeY, safeWidth, safeHeight}; }
    /// The safe area made symmetric about the screen's centre (the largest centred rectangle inside
    /// it): what a centred view or a scaled interface can count on.
    Rect centredSafeArea() const;
    /// A window pixel as a screen pixel.
    Vector2 FromWindow(Vector2 windowPoint) const {
        return {windowPoint.x - static_cast<float>(viewportX), windowPoint.y - static_cast<float>(viewportY)};
    }
    Vector2 ToWindow(Vector2 screenPoint) const {
        return {screenPoint.x + static_cast<float>(viewportX), screenPoint.y + static_cast<float>(viewportY)};
    }
    bool Contains(Vector2 screenPoint) const {
        return screenPoint.x >= 0 && screenPoint.y >= 0 && screenPoint.x < static_cast<float>(width) &&
               screenPoint.y < static_cast<float>(height);
    }
};

}  // namespace platform
