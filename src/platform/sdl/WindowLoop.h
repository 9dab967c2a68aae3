// The windowed run: window events in, one engine frame, draw, present; optionally a screenshot.
#pragma once
#include <functional>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {
class World;
struct Screen;
}

namespace platform::sdl {

struct WindowRunOptions {
    int width = 540;  // the window's, in pixels
    int height = 960;
    /// No display: SDL's offscreen driver (used for screenshots and tests).
    bool offscreen = false;
    /// Stop after this many frames (0: until the window is closed or the game asks to quit).
    int frames = 0;
    /// Write the last frame as a PNG here when the run stops.
    std::string screenshotPath;
    /// Samples per pixel (1: none); 0 lets the renderer choose (4 on a graphics card, none on a
    /// software rasteriser).
    int samples = 0;
    /// Advance the game by a fixed 1/60 s per frame (reproducible) instead of the real frame time.
    bool fixedStep = false;
    /// Pointer events that a script queued in beforeFrame are sent through the window system as
    /// mouse events (SDL's event queue), so they reach the game exactly as a player's mouse does.
    bool scriptThroughWindow = false;
    /// Called before each frame (the bot plays from here); return false to stop the run.
    std::function<bool(World&)> beforeFrame;
    /// When set, a frame is drawn only when this holds (tests step quickly to the moment they want
    /// to see); undrawn frames still take their window events.
    std::function<bool(World&, int frame)> drawWhen;
    /// Called after each frame's draw, before present: a non-empty path writes this frame there as a
    /// PNG (tests take pictures at the moments they wait for).
    std::function<std::string(World&, int frame)> captureWhen;
    /// Called after each frame's draw with the play area's pixels (RGBA, top row first), when set.
    std::function<void(World&, int frame, const std::vector<uint8_t>& rgba, int width, int height)> inspect;
};

/// Runs the game in a window until it stops; returns the process exit code (0 on success) and
/// logs the average frame time at the end.
int RunWindowed(World& world, const WindowRunOptions& options);

/// The play area's pixels (RGBA, top row first) placed in a picture of the whole window, with black
/// bars where the window shows no play area (the play area itself when it fills the window).
std::vector<uint8_t> InWindow(std::vector<uint8_t> playArea, const Screen& screen, int windowWidth, int windowHeight);

/// Writes RGBA pixels (top row first) as a PNG file.
bool WritePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height);

/// True when this build has the window backend.
constexpr bool kHasWindow = true;

}  // namespace platform::sdl
