// The game in a browser page: a WebGL 2 canvas filling the viewport at the device pixel ratio
// (capped, lower on a software rasteriser), touch and mouse as the pointer, the page's life cycle
// as the game's pause and focus steps, and the main loop on the browser's animation frames. The
// same renderer as the window.
#pragma once
#include <functional>
#include <optional>
#include <string>

#include "platform/Screen.h"

namespace platform {
class World;
}

namespace platform::web {

struct PageOptions {
    /// The canvas's CSS selector.
    std::string canvas = "#canvas";
    /// The font file in the page's file system.
    std::string fontPath;
    /// The render resolution's largest device pixel ratio.
    double maxPixelRatio = 2.0;
    /// On a software rasteriser, where every pixel of every frame is the processor's work: the most
    /// pixels of the play area, which sets the ratio (at least one pixel per CSS pixel, at most
    /// maxPixelRatio); the browser stretches the canvas over the page. That of a 390x844 phone at
    /// one pixel per CSS pixel: a quarter of its pixels at ratio 2.
    double softwarePixelBudget = 390.0 * 844.0;
    /// Safe-area insets to simulate, in CSS pixels; otherwise the page's own (env(safe-area-inset-*)).
    std::optional<Insets> insets;
    /// Several fixed 1/60 s frames per animation frame, one drawn (tests, the bot); otherwise one
    /// frame of the real time between animation frames.
    bool fast = false;
    /// Before each game frame (the bot plays from here); false stops the run.
    std::function<bool(World&)> beforeFrame;
    /// After each game frame.
    std::function<void(World&)> afterFrame;
    /// After each drawn frame (the page's read-only state is published from here).
    std::function<void(World&)> afterDraw;
    /// Once, inside the handler of the player's first tap, click or key: a browser lets a page start
    /// its sound only from one.
    std::function<void()> onFirstGesture;
    /// After the page went hidden (false: the game's pause and focus steps done) or was shown again.
    std::function<void(bool shown)> onShown;
    /// Once, when the run stops (before the world quits).
    std::function<void(World&)> onStop;
};

/// Opens the WebGL 2 context and the renderer, hooks the page's events and starts the animation
/// frames; returns at once (the browser runs the game from then on). False with `error` when the
/// page cannot show the game. `world` must outlive the page.
[[nodiscard]] bool StartPage(World& world, PageOptions options, std::string& error);

/// The page's pixels per CSS pixel (the device pixel ratio, capped); 1 before the page started.
double PixelRatio();

/// Shows `text` over the page (the loading indicator's place), or hides the notice for "".
void ShowPageNotice(const std::string& text);

}  // namespace platform::web
