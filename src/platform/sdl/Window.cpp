// SDL window, GL context and event translation.
#include "platform/sdl/Window.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <cmath>
#include <cstdlib>

#include "platform/Log.h"
#include "platform/World.h"

namespace platform::sdl {

Window::~Window() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
    if (sdlStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool Window::Open(const WindowOptions& options, std::string& error) {
    if (options.offscreen) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot start the video system: ") + SDL_GetError();
        return false;
    }
    sdlStarted_ = true;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // With a depth buffer the renderer draws a single-sampled frame straight into the window and
    // makes no framebuffer of its own (whose colour and depth would take twice what this depth buffer
    // takes); without, the window only takes finished frames.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, options.depth ? 24 : 0);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.offscreen) flags |= SDL_WINDOW_HIDDEN;
    SDL_Window* w = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     options.width, options.height, flags);
    if (!w) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    window_ = w;
    SDL_GLContext ctx = SDL_GL_CreateContext(w);
    if (!ctx) {
        error = std::string("cannot create an OpenGL 3.3 context: ") + SDL_GetError();
        return false;
    }
    context_ = ctx;
    SDL_GL_SetSwapInterval(options.offscreen ? 0 : 1);
    // The play area keeps its portrait shape in any window, but below this it gets too small to play.
    if (!options.offscreen) SDL_SetWindowMinimumSize(w, kMinimumWidth, kMinimumHeight);
    SDL_GL_GetDrawableSize(w, &width_, &height_);
    if (width_ <= 0 || height_ <= 0) {
        width_ = options.width;
        height_ = options.height;
    }
    return true;
}

bool Window::RefreshSize() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &w, &h);
    if (w <= 0 || h <= 0 || (w == width_ && h == height_)) return false;
    width_ = w;
    height_ = h;
    return true;
}

bool Window::PumpEvents(World& world) {
    SDL_Event e;
    bool open = true;
    auto toScreen = [&](int x, int y) {
        // SDL counts from the top-left in window points; the engine from the bottom-left of the play
        // area in pixels.
        int ww = 0, wh = 0;
        SDL_GetWindowSize(static_cast<SDL_Window*>(window_), &ww, &wh);
        const float sx = ww > 0 ? static_cast<float>(width_) / ww : 1.f;
        const float sy = wh > 0 ? static_cast<float>(height_) / wh : 1.f;
        return world.screen().FromWindow(Vector2(x * sx, height_ - 1 - y * sy));
    };
    eventsLastPump_ = 0;
    while (SDL_PollEvent(&e)) {
        ++eventsLastPump_;
        switch (e.type) {
            case SDL_QUIT: open = false; break;
            case SDL_MOUSEBUTTONDOWN:
                // A press on the bars beside the play area touches nothing.
                if (e.button.button == SDL_BUTTON_LEFT && !paused_ && world.screen().Contains(toScreen(e.button.x, e.button.y)))
                    world.input().QueueDown(toScreen(e.button.x, e.button.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT) world.input().QueueUp(toScreen(e.button.x, e.button.y));
                break;
            case SDL_MOUSEWHEEL: {
                const float turns = static_cast<float>(e.wheel.y);
                if (!paused_) world.input().QueueWheel(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -turns : turns);
                break;
            }
            case SDL_MOUSEMOTION:
                if (!paused_) world.input().QueueMove(toScreen(e.motion.x, e.motion.y));
                break;
            case SDL_KEYDOWN:
                if (e.key.repeat) break;
                if (e.key.keysym.sym == SDLK_ESCAPE) {
                    // A scene with a pause menu answers the back key itself; elsewhere the window
                    // pauses the game under a veil.
                    if (!paused_ && world.backPressed.filled()) {
                        world.backPressed();
                    } else {
                        paused_ = !paused_;
                        world.Pause(paused_);
                    }
                } else if (e.key.keysym.sym == SDLK_F11) {
                    ToggleFullscreen();
                } else if (e.key.keysym.sym == SDLK_F3) {
                    showFrameCounter_ = !showFrameCounter_;
                }
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED: break;  // the size is read below, after every event
                    case SDL_WINDOWEVENT_RESTORED:
                        if (minimizedPause_) {
                            minimizedPause_ = false;
                            world.Pause(false);
                        }
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST: world.Focus(false); break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED: world.Focus(true); break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                        if (world.backPressed.filled()) {
                            // The scene's pause menu waits for the player's return.
                            if (!world.frozen()) world.backPressed();
                            if (!minimizedPause_) world.Pause(true);
                            minimizedPause_ = true;
                        } else if (!paused_) {
                            paused_ = true;
                            world.Pause(true);
                        }
                        break;
                    default: break;
                }
                break;
            default: break;
        }
    }
    // Not every size change comes with an event (full screen on some drivers): the drawable's size is
    // what counts, read once a frame.
    if (RefreshSize() || world.screen().windowWidth != width_ || world.screen().windowHeight != height_)
        world.screen().Resize(width_, height_);
    return open;
}

void Window::WaitForEvent(int milliseconds) { SDL_WaitEventTimeout(nullptr, milliseconds); }

void Window::PostMouse(const Screen& screen, PointerPhase phase, Vector2 screenPoint) {
    const Vector2 p = screen.ToWindow(screenPoint);
    int ww = 0, wh = 0;
    SDL_GetWindowSize(static_cast<SDL_Window*>(window_), &ww, &wh);
    const float sx = width_ > 0 ? static_cast<float>(ww) / width_ : 1.f;
    const float sy = height_ > 0 ? static_cast<float>(wh) / height_ : 1.f;
    const int x = static_cast<int>(std::lround(p.x * sx));
    const int y = static_cast<int>(std::lround((height_ - 1 - p.y) * sy));
    SDL_Event e{};
    const Uint32 id = SDL_GetWindowID(static_cast<SDL_Window*>(window_));
    if (phase == PointerPhase::Move) {
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = id;
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.type = phase == PointerPhase::Down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = id;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = phase == PointerPhase::Down ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = x;
        e.button.y = y;
    }
    SDL_PushEvent(&e);
}

void Window::ToggleFullscreen() {
    auto* w = static_cast<SDL_Window*>(window_);
    // The window's own state, not a flag of ours: the window manager may have changed it.
    const bool full = (SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (SDL_SetWindowFullscreen(w, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        Log::Warning(std::string("Full screen could not be ") + (full ? "left: " : "entered: ") + SDL_GetError());
}

bool Window::fullscreen() const {
    return (SDL_GetWindowFlags(static_cast<SDL_Window*>(window_)) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
           SDL_WINDOW_FULLSCREEN_DESKTOP;
}

void Window::Present() { SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_)); }

}  // namespace platform::sdl
