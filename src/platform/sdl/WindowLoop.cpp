// The windowed main loop.
#include "platform/sdl/WindowLoop.h"

#include <SDL2/SDL.h>

#include <stb_image_write.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/FramePacer.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/sdl/Renderer.h"
#include "platform/sdl/Window.h"

#ifndef BREWLINE_FONT_FILE
#define BREWLINE_FONT_FILE "DejaVuSans.ttf"
#endif

namespace platform::sdl {

bool WritePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height) {
    return stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

std::vector<uint8_t> InWindow(std::vector<uint8_t> playArea, const Screen& screen, int windowWidth, int windowHeight) {
    if (screen.width == windowWidth && screen.height == windowHeight) return playArea;  // no copy
    std::vector<uint8_t> out(static_cast<size_t>(windowWidth) * windowHeight * 4, 0);
    for (size_t i = 3; i < out.size(); i += 4) out[i] = 255;  // opaque black bars
    const int top = windowHeight - screen.viewportY - screen.height;  // picture rows start at the top
    const size_t row = static_cast<size_t>(screen.width) * 4;
    for (int y = 0; y < screen.height; ++y) {
        const int to = top + y;
        if (to < 0 || to >= windowHeight) continue;
        std::copy_n(playArea.begin() + static_cast<long>(y * row), row,
                    out.begin() + (static_cast<long>(to) * windowWidth + screen.viewportX) * 4);
    }
    return out;
}

namespace {
// How long a frozen game sleeps between looks at the event queue: short enough that each frozen
// frame still feeds the audio output.
constexpr int kFrozenWaitMs = 50;

// The whole window, RGBA, top row first.
struct WindowPicture {
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
};

// The run itself; the last frame drawn comes back in `shot` when the run asks for a picture of it.
int RunFrames(World& world, const WindowRunOptions& options, WindowPicture& shot) {
    Window window;
    WindowOptions wo;
    wo.width = options.width;
    wo.height = options.height;
    wo.offscreen = options.offscreen;
    // A run that pictures its last frame reads it after the buffer swap: from the renderer's own
    // target. Any other draws straight into the window, sparing the copy of every pixel.
    const bool intoWindow = options.screenshotPath.empty();
    wo.depth = intoWindow;
    std::string error;
    if (!window.Open(wo, error)) {
        Log::Error("The window could not be opened: " + error);
        return 1;
    }
    world.screen().Resize(window.width(), window.height());
    const Screen& screen = world.screen();
    GameRenderer renderer;
    if (!renderer.Init(BREWLINE_FONT_FILE, error, options.samples)) {
        Log::Error("The renderer could not start: " + error);
        return 1;
    }
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    // A frame's time runs from its start to the return of the buffer swap, the wait for the driver
    // included (a software renderer does most of its work there), the pacing sleep and the test
    // hooks' picture reads left out; its drawing part starts where the game step ends.
    double frameSeconds = 0;
    double drawSeconds = 0;
    double stepSeconds = 0;
    int frame = 0;
    int drawn = 0;
    double shownFrameMs = 0;
    bool open = true;
    bool frozenDrawn = false;  // the frozen game's picture is on the screen
    // On a display without vertical sync (software GL, some virtual displays) the loop would spin as
    // fast as it can and keep the processor busy for nothing: a window keeps to 60 frames a second.
    FramePacer pacer(60);
    // A picture is of the whole window: the play area with the bars beside it.
    auto writeFrame = [&](const std::string& path) {
        const std::vector<uint8_t> frame =
            InWindow(renderer.ReadPixels(screen.width, screen.height), screen, window.width(), window.height());
        if (WritePng(path, frame, window.width(), window.height())) return true;
        Log::Error("The screenshot " + path + " could not be written.");
        return false;
    };
    auto since = [](Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); };
    const auto loopStart = Clock::now();
    while (open && !world.quitRequested()) {
        const auto frameStart = Clock::now();
        if (options.beforeFrame && !options.beforeFrame(world)) break;
        if (options.scriptThroughWindow)
            for (const PointerEvent& e : world.input().TakeQueued()) window.PostMouse(screen, e.phase, e.position);
        open = window.PumpEvents(world);
        if (!open) break;
        const auto now = Clock::now();
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        if (options.fixedStep) dt = 1.f / 60.f;
        dt = std::min(dt, 0.1f);  // a long stall (dragging the window) must not jump the game ahead
        const auto stepStart = Clock::now();
        if (!window.paused()) world.Step(dt);
        stepSeconds += since(stepStart);
        ++frame;
        const bool lastFrame = options.frames > 0 && frame >= options.frames;
        // A frozen game (its pause menu open) changes only when an event comes: once drawn, it is
        // drawn again only after one, and the loop sleeps in between.
        if (world.frozen() && frozenDrawn && window.eventsLastPump() == 0 && !lastFrame) {
            if (!options.offscreen) window.WaitForEvent(kFrozenWaitMs);
            continue;
        }
        frozenDrawn = world.frozen();
        if (options.drawWhen && !lastFrame && !options.drawWhen(world, frame)) continue;
        const auto drawStart = Clock::now();
        if (intoWindow) renderer.DrawInto(0, window.width(), window.height(), screen.viewportX, screen.viewportY);
        renderer.Draw(world, screen.width, screen.height);
        if (window.paused()) renderer.DrawVeil("Paused", screen.width, screen.height);
        if (window.frameCounterVisible()) {
            char line[64];
            std::snprintf(line, sizeof line, "%.2f ms  %d meshes  %d draws", shownFrameMs, renderer.stats().meshes,
                          renderer.stats().drawCalls);
            renderer.DrawOverlayText(line, Vector2(8, screen.height - 8), 20, Color{1, 1, 0.6f, 1}, screen.width,
                                     screen.height);
        }
        const auto hooksStart = Clock::now();
        if (options.captureWhen) {
            const std::string path = options.captureWhen(world, frame);
            if (!path.empty()) writeFrame(path);
        }
        if (options.inspect)
            options.inspect(world, frame, renderer.ReadPixels(screen.width, screen.height), screen.width, screen.height);
        const auto hooksEnd = Clock::now();
        if (options.offscreen) {
            // A hidden window shows nothing: a frame is neither copied there nor swapped (the driver
            // would fill the window's own buffers, and a copy of the frame on the way, for nobody),
            // only finished, as the swap would have it.
            renderer.Finish();
        } else {
            renderer.Present(window.width(), window.height(), screen.viewportX, screen.viewportY);
            window.Present();
        }
        const double hooks = std::chrono::duration<double>(hooksEnd - hooksStart).count();
        const double frameTime = since(frameStart) - hooks;
        frameSeconds += frameTime;
        drawSeconds += since(drawStart) - hooks;
        shownFrameMs = drawn == 0 ? frameTime * 1000.0 : shownFrameMs * 0.9 + frameTime * 100.0;
        ++drawn;
        if (lastFrame) break;
        if (!options.offscreen) std::this_thread::sleep_for(pacer.WaitAfterFrame(Clock::now()));
    }
    // The picture asked for is the last frame drawn, also when the run ends early (the days asked
    // for are over, the game quit).
    const double loopSeconds = since(loopStart);
    if (drawn > 0 && !options.screenshotPath.empty()) {
        shot.rgba = InWindow(renderer.ReadPixels(screen.width, screen.height), screen, window.width(), window.height());
        shot.width = window.width();
        shot.height = window.height();
    }
    world.Quit();
    if (drawn > 0) {
        char line[160];
        std::snprintf(line, sizeof line,
                      "Average frame time: %.2f ms (game %.2f ms, drawing %.2f ms) over %d frames, %.1f frames a second",
                      frameSeconds * 1000.0 / drawn, stepSeconds * 1000.0 / frame, drawSeconds * 1000.0 / drawn, drawn,
                      drawn / loopSeconds);
        std::fprintf(stderr, "%s\n", line);
    }
    return 0;
}
}  // namespace

int RunWindowed(World& world, const WindowRunOptions& options) {
    WindowPicture shot;
    const int code = RunFrames(world, options, shot);
    if (code != 0 || shot.rgba.empty()) return code;
    // Written once the renderer and the window have let go of their buffers, so that encoding the
    // picture does not add to the run's peak memory.
    if (WritePng(options.screenshotPath, shot.rgba, shot.width, shot.height)) return 0;
    Log::Error("The screenshot " + options.screenshotPath + " could not be written.");
    return 1;
}

}  // namespace platform::sdl
