// Fitting the play area and the safe area into a window.
#include "platform/Screen.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace platform {

// Reads the text in one pass with a pointer. `out` is assigned only after all four numbers pass,
// so a failed parse leaves the caller's insets as they were.
bool ParseInsets(std::string_view text, Insets& out, std::string& error) {
    int values[4] = {0, 0, 0, 0};
    const char* p = text.data();
    const char* end = text.data() + text.size();
    for (int i = 0; i < 4; ++i) {
        auto [next, ec] = std::from_chars(p, end, values[i]);
        const bool lastOne = i == 3;
        // The end is tested before `*next` is read. The first three numbers need a comma after
        // them and the last must finish the text, so "90,0,60" and "90,0,60,0,5" both fail.
        if (ec != std::errc() || next == p || values[i] < 0 || (lastOne ? next != end : next == end || *next != ',')) {
            error = "expected four whole numbers of pixels, 0 or more, as TOP,RIGHT,BOTTOM,LEFT (like 90,0,60,0), got \"" +
                    std::string(text) + "\"";
            return false;
        }
        p = next + (lastOne ? 0 : 1);
    }
    out = {values[0], values[1], values[2], values[3]};
    return true;
}

PlayArea FitPlayArea(int windowWidth, int windowHeight, const Insets& insets, const AspectRules& rules) {
    // A zero or negative window size counts as 1 pixel, which keeps the division below defined.
    PlayArea area{0, 0, std::max(windowWidth, 1), std::max(windowHeight, 1), {}};
    const float aspect = static_cast<float>(area.width) / static_cast<float>(area.height);
    if (aspect > rules.widest) {
        // A 1920x1080 window gives 1080 * 9/16 = 607.5, rounded to 608 wide, with x = (1920 - 608)
        // / 2 = 656.
        area.width = std::max(1, static_cast<int>(std::lround(area.height * rules.pillarbox)));
        area.x = (windowWidth - area.width) / 2;
    } else if (aspect < rules.tallest) {
        // A 1080x2700 window (0.4) becomes 2520 high, with y = 90.
        area.height = std::max(1, static_cast<int>(std::lround(area.width / rules.tallest)));
        area.y = (windowHeight - area.height) / 2;
    }
    // The window's safe rectangle (y up: the top inset is at the high end), cut to the play area.
    const float left = static_cast<float>(std::max(insets.left, area.x));
    const float bottom = static_cast<float>(std::max(insets.bottom, area.y));
    const float right = static_cast<float>(std::min(windowWidth - insets.right, area.x + area.width));
    const float top = static_cast<float>(std::min(windowHeight - insets.top, area.y + area.height));
    // The edges so far are in window pixels; subtracting the area's corner makes them its own.
    // Insets that overlap give a size of zero, not a negative one.
    area.safe = {left - area.x, bottom - area.y, std::max(0.f, right - left), std::max(0.f, top - bottom)};
    return area;
}

void Screen::Resize(int windowW, int windowH) {
    const PlayArea a = FitPlayArea(windowW, windowH, insets, rules);
    windowWidth = windowW;
    windowHeight = windowH;
    viewportX = a.x;
    viewportY = a.y;
    width = a.width;
    height = a.height;
    safeX = a.safe.x;
    safeY = a.safe.y;
    safeWidth = a.safe.width;
    safeHeight = a.safe.height;
    // Goes up on every call, even when the fit comes out the same.
    ++version;
}

void Screen::SetInsets(const Insets& value) {
    // Must be stored first, since Resize reads the member.
    insets = value;
    Resize(windowWidth, windowHeight);
}

Rect Screen::centredSafeArea() const {
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    // The larger margin of each pair is used on both sides: 90 pixels lost only at the top of a
    // 960-high screen leave 960 - 180 = 780.
    const float mx = std::max(safeX, w - (safeX + safeWidth));
    const float my = std::max(safeY, h - (safeY + safeHeight));
    return {mx, my, std::max(0.f, w - 2 * mx), std::max(0.f, h - 2 * my)};
}

}  // namespace platform
