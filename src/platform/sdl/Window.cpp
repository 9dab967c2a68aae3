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
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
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
    SDL_GL_GetDrawableSize(w, &width_, &height_);
    if (width_ <= 0 || height_ <= 0) {
        width_ = options.width;
        height_ = options.height;
    }
    return true;
}

bool Window::PumpEvents(World& world) {
    SDL_Event e;
    bool open = true;
    auto toScreen = [&](int x, int y) {
        // SDL counts from the top-left; the engine from the bottom-left.
        int ww = 0, wh = 0;
        SDL_GetWindowSize(static_cast<SDL_Window*>(window_), &ww, &wh);
        const float sx = ww > 0 ? static_cast<float>(width_) / ww : 1.f;
        const float sy = wh > 0 ? static_cast<float>(height_) / wh : 1.f;
        return Vector2(x * sx, height_ - 1 - y * sy);
    };
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: open = false; break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT && !paused_) world.input().QueueDown(toScreen(e.button.x, e.button.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT) world.input().QueueUp(toScreen(e.button.x, e.button.y));
                break;
            case SDL_MOUSEMOTION:
                if (!paused_) world.input().QueueMove(toScreen(e.motion.x, e.motion.y));
                break;
            case SDL_KEYDOWN:
                if (e.key.repeat) break;
                if (e.key.keysym.sym == SDLK_ESCAPE) {
                    paused_ = !paused_;
                    world.Pause(paused_);
                } else if (e.key.keysym.sym == SDLK_F11) {
                    ToggleFullscreen();
                } else if (e.key.keysym.sym == SDLK_F3) {
                    showFrameCounter_ = !showFrameCounter_;
                }
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &width_, &height_);
                        world.screen().Resize(width_, height_);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST: world.Focus(false); break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED: world.Focus(true); break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                        if (!paused_) {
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
    return open;
}

void Window::PostMouse(PointerPhase phase, Vector2 p) {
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
    fullscreen_ = !fullscreen_;
    SDL_SetWindowFullscreen(static_cast<SDL_Window*>(window_), fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void Window::Present() { SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_)); }

}  // namespace platform::sdl
