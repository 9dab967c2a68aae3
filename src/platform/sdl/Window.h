// The desktop window: SDL2 with an OpenGL 3.3 core context. Turns window events into the engine's
// input and application events; works without a display through SDL's offscreen driver.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Input.h"
#include "platform/Screen.h"

namespace platform {
class World;
}

namespace platform::sdl {

struct WindowOptions {
    int width = 540;
    int height = 960;
    /// No display needed: SDL's offscreen driver (EGL) with a hidden surface.
    bool offscreen = false;
    /// A depth buffer in the window's own framebuffer, so that the renderer can draw frames straight
    /// into it (GameRenderer::DrawInto); a run whose frames keep to the renderer's own target needs none.
    bool depth = true;
    std::string title = "Brewline";
};

class Window {
public:
    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Opens the window and its GL context; false with `error` set when that cannot be done.
    [[nodiscard]] bool Open(const WindowOptions& options, std::string& error);
    /// Feeds this frame's window events to the world. Returns false once the window was closed.
    bool PumpEvents(World& world);
    /// How many window events the last PumpEvents took (0: nothing happened since the frame before).
    int eventsLastPump() const { return eventsLastPump_; }
    /// Sleeps until a window event arrives or `milliseconds` pass (a frozen game has nothing to draw).
    void WaitForEvent(int milliseconds);
    void Present();
    /// Posts a mouse event at a point of the play area (`screen`'s pixels, origin bottom-left) to the
    /// window's event queue.
    void PostMouse(const Screen& screen, PointerPhase phase, Vector2 screenPoint);
    /// F11: full screen on the window's display, or back to the window as it was.
    void ToggleFullscreen();
    bool fullscreen() const;
    /// The smallest window the player can make (in window points).
    static constexpr int kMinimumWidth = 360;
    static constexpr int kMinimumHeight = 640;

    /// The drawable's size in pixels (the whole window, bars included).
    int width() const { return width_; }
    int height() const { return height_; }
    bool paused() const { return paused_; }
    bool frameCounterVisible() const { return showFrameCounter_; }


private:
    bool RefreshSize();  // reads the drawable's size; true when it changed
    void* window_ = nullptr;   // SDL_Window*
    void* context_ = nullptr;  // SDL_GLContext
    int width_ = 0, height_ = 0;
    bool paused_ = false;
    int eventsLastPump_ = 0;
    bool minimizedPause_ = false;  // minimised over a pause menu: the application is paused until restored
    bool showFrameCounter_ = false;
    bool sdlStarted_ = false;
};

}  // namespace platform::sdl
