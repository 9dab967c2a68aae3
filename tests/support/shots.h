// What the picture tests share: the shipped game drawn offscreen in a fresh data folder, and a
// reader of the frames the window loop hands them.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "platform/Math.h"
#include "platform/World.h"
#include "cups/CupController.h"
#include "cups/CupHolder.h"
#include "platform/sdl/WindowLoop.h"
#include "scenes/PlayScene.h"
#include "support/support.h"

namespace testing_support {

/// A drawn frame (RGBA rows from the top), read in screen coordinates: pixels from the bottom-left,
/// as widgets and the camera give them. Points off the frame read its nearest edge.
struct Picture {
    const std::vector<uint8_t>& rgba;
    int width, height;

    /// The colour at a screen point, alpha 1.
    platform::Color At(platform::Vector2 screen) const {
        const size_t i = Index(screen.x, screen.y);
        return {rgba[i] / 255.f, rgba[i + 1] / 255.f, rgba[i + 2] / 255.f, 1};
    }
    platform::Color At(float x, float y) const { return At(platform::Vector2(x, y)); }

    /// Distinct colours in the part of a rectangle on the frame, each channel in 16 steps, read at
    /// every other pixel (a drawn text or picture shows many, a flat fill one, the space off the
    /// frame none).
    int Variety(const platform::Rect& r) const {
        std::set<int> seen;
        for (int y = std::max(0, int(r.y)); y < std::min(height, int(r.y + r.height)); y += 2)
            for (int x = std::max(0, int(r.x)); x < std::min(width, int(r.x + r.width)); x += 2) {
                const size_t i = Index(float(x), float(y));
                seen.insert((rgba[i] / 16) * 256 + (rgba[i + 1] / 16) * 16 + rgba[i + 2] / 16);
            }
        return static_cast<int>(seen.size());
    }
    /// The mean colour of a rectangle.
    platform::Color Mean(const platform::Rect& r) const {
        float red = 0, green = 0, blue = 0;
        int n = 0;
        ForEach(r, [&](const platform::Color& c) { red += c.r, green += c.g, blue += c.b, ++n; });
        return n ? platform::Color{red / n, green / n, blue / n, 1} : platform::Color{0, 0, 0, 1};
    }
    /// The lightest pixel's brightness (r + g + b, 0 to 3) in a rectangle.
    float Lightest(const platform::Rect& r) const {
        float l = 0;
        ForEach(r, [&](const platform::Color& c) { l = std::max(l, c.r + c.g + c.b); });
        return l;
    }
    /// The darkest pixel's brightness (r + g + b, 0 to 3) in a rectangle.
    float Darkest(const platform::Rect& r) const {
        float d = 3;
        ForEach(r, [&](const platform::Color& c) { d = std::min(d, c.r + c.g + c.b); });
        return d;
    }
    /// The share of a rectangle's pixels darker than half grey: the ink of a text on a light card.
    float InkShare(const platform::Rect& r) const {
        int ink = 0, all = 0;
        ForEach(r, [&](const platform::Color& c) { ink += c.r + c.g + c.b < 1.5f ? 1 : 0, ++all; });
        return all ? static_cast<float>(ink) / static_cast<float>(all) : 0;
    }

private:
    size_t Index(float sx, float sy) const {
        const int x = std::clamp(static_cast<int>(sx), 0, width - 1);
        const int y = std::clamp(height - 1 - static_cast<int>(sy), 0, height - 1);  // rows start at the top
        return (static_cast<size_t>(y) * width + x) * 4;
    }
    template <class F>
    void ForEach(const platform::Rect& r, F&& f) const {
        for (float y = r.y; y < r.y + r.height; ++y)
            for (float x = r.x; x < r.x + r.width; ++x) f(At(x, y));
    }
};

/// The shipped game in a fresh temporary data folder, its first scene loaded, drawn offscreen one
/// fixed step a frame (540x960 unless a test sets another size).
class GameShots : public ::testing::Test {
protected:
    explicit GameShots(uint64_t seed = 3) : seed_(seed) {}
    void SetUp() override {
        world_ = std::make_unique<platform::World>(seed_, dir_.path());
        RegisterGameScenes(*world_, DefaultScenesDir());
        world_->LoadScene(0);
        options_.offscreen = true;
        options_.fixedStep = true;
    }
    uint64_t seed_;
    TempDir dir_;
    std::unique_ptr<platform::World> world_;
    platform::sdl::WindowRunOptions options_;
};

/// The first cup seen being filled on a working holder (the bot mid-pour), or none.
inline CupController* CupPouredOnAWorkingHolder(platform::World& w) {
    for (auto* c : w.FindObjectsOfType<CupController>())
        if (c->isBeingFilled && c->currCupHolder && c->currCupHolder->cupHolderType == CupHolderType::WorkingHolder)
            return c;
    return nullptr;
}

}  // namespace testing_support
