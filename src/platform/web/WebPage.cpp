// Canvas, events and the animation-frame loop.
#include "platform/web/WebPage.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string_view>

#include "platform/Log.h"
#include "platform/World.h"
#include "platform/sdl/Gl.h"
#include "platform/sdl/Renderer.h"
#include "platform/web/WebStorage.h"

namespace platform::web {
namespace {

constexpr float kFixedFrame = 1.0f / 60.0f;
constexpr double kFastBudgetMs = 12.0;  // game frames per animation frame in `fast`, leaving time to draw
constexpr float kLongestFrame = 0.1f;   // a stall (a hidden tab) must not jump the game ahead

// The first frame is on the canvas: the loading indicator goes, and the time is noted (the benchmark
// reads it).
EM_JS(void, brewline_first_frame, (), {
    window.brewlineFirstFrameMs = performance.now();
    const loading = document.getElementById("brewline-loading");
    if (loading) loading.hidden = true;
});

// The page's safe-area insets (notches, home bars) in CSS pixels, as the browser gives them to CSS:
// a probe element padded by env(safe-area-inset-*). Zero where the browser has none.
EM_JS(void, brewline_safe_insets, (int* out), {
    let probe = document.getElementById("brewline-safe-probe");
    if (!probe) {
        probe = document.createElement("div");
        probe.id = "brewline-safe-probe";
        probe.style.cssText = "position:fixed;visibility:hidden;pointer-events:none;" +
            "padding:env(safe-area-inset-top) env(safe-area-inset-right) env(safe-area-inset-bottom) env(safe-area-inset-left)";
        document.body.appendChild(probe);
    }
    const style = getComputedStyle(probe);
    const px = (v) => Math.max(0, Math.round(parseFloat(v) || 0));
    HEAP32[(out >> 2) + 0] = px(style.paddingTop);
    HEAP32[(out >> 2) + 1] = px(style.paddingRight);
    HEAP32[(out >> 2) + 2] = px(style.paddingBottom);
    HEAP32[(out >> 2) + 3] = px(style.paddingLeft);
});

class Page {
public:
    Page(World& world, PageOptions options) : world_(world), options_(std::move(options)) {}

    bool Start(std::string& error) {
        EmscriptenWebGLContextAttributes attrs;
        emscripten_webgl_init_context_attributes(&attrs);
        attrs.majorVersion = 2;
        attrs.minorVersion = 0;
        attrs.alpha = false;
        // Without multisampling the renderer draws straight into the canvas (and its depth buffer);
        // with it, into a multisampled framebuffer of its own, copied to the canvas, which a
        // multisampled canvas would refuse.
        attrs.depth = true;
        attrs.stencil = false;
        attrs.antialias = false;
        attrs.powerPreference = EM_WEBGL_POWER_PREFERENCE_DEFAULT;
        context_ = emscripten_webgl_create_context(options_.canvas.c_str(), &attrs);
        if (context_ <= 0) {
            error = "this browser cannot draw WebGL 2";
            return false;
        }
        emscripten_webgl_make_context_current(context_);
        // The driver's real name, so that the renderer multisamples on a graphics card only.
        emscripten_webgl_enable_extension(context_, "WEBGL_debug_renderer_info");
        if (!renderer_.Init(options_.fontPath, error)) return false;
        software_ = renderer_.software();
        FitCanvas();

        const char* canvas = options_.canvas.c_str();
        emscripten_set_touchstart_callback(canvas, this, true, &Page::OnTouch);
        emscripten_set_touchmove_callback(canvas, this, true, &Page::OnTouch);
        emscripten_set_touchend_callback(canvas, this, true, &Page::OnTouch);
        emscripten_set_touchcancel_callback(canvas, this, true, &Page::OnTouch);
        emscripten_set_mousedown_callback(canvas, this, true, &Page::OnMouse);
        emscripten_set_mousemove_callback(canvas, this, true, &Page::OnMouse);
        emscripten_set_mouseup_callback(canvas, this, true, &Page::OnMouse);
        emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, &Page::OnKey);
        emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, &Page::OnResize);
        emscripten_set_visibilitychange_callback(this, true, &Page::OnVisibility);
        emscripten_set_beforeunload_callback(this, &Page::OnLeave);
        emscripten_request_animation_frame_loop(&Page::OnAnimationFrame, this);
        return true;
    }

private:
    // The canvas's backing store: its CSS size times the device pixel ratio, capped (the browser
    // stretches a smaller one over the page as it composes it); the play area fitted into it with
    // the safe area's insets (the page's own, or those the address simulates). Worked out again
    // when the page's size or pixel ratio changes.
    void FitCanvas() {
        double cssW = 0, cssH = 0;
        emscripten_get_element_css_size(options_.canvas.c_str(), &cssW, &cssH);
        const double deviceRatio = emscripten_get_device_pixel_ratio();
        if (cssW == fittedCss_[0] && cssH == fittedCss_[1] && deviceRatio == fittedCss_[2]) return;
        fittedCss_[0] = cssW, fittedCss_[1] = cssH, fittedCss_[2] = deviceRatio;
        Insets css = options_.insets ? *options_.insets : Insets{};
        if (!options_.insets) {
            int page[4] = {0, 0, 0, 0};
            brewline_safe_insets(page);
            css = {page[0], page[1], page[2], page[3]};
        }
        double cap = options_.maxPixelRatio;
        if (software_) {
            // As many pixels as the budget allows the play area, never fewer than one per CSS pixel:
            // a phone held upright draws at 1, a pillarboxed play area (a phone turned on its side)
            // about as sharp as the budget lets it.
            const int pageW = std::max(1, static_cast<int>(std::lround(cssW)));
            const int pageH = std::max(1, static_cast<int>(std::lround(cssH)));
            const PlayArea a = FitPlayArea(pageW, pageH, css, world_.screen().rules);
            const double area = std::max(1.0, static_cast<double>(a.width) * a.height);
            cap = std::clamp(std::sqrt(options_.softwarePixelBudget / area), 1.0, options_.maxPixelRatio);
        }
        ratio_ = std::min(deviceRatio, cap);
        if (ratio_ <= 0) ratio_ = 1;
        const int w = std::max(1, static_cast<int>(std::lround(cssW * ratio_)));
        const int h = std::max(1, static_cast<int>(std::lround(cssH * ratio_)));
        if (w == width_ && h == height_ && ratio_ == fittedRatio_) return;
        width_ = w;
        height_ = h;
        fittedRatio_ = ratio_;
        emscripten_set_canvas_element_size(options_.canvas.c_str(), w, h);
        auto px = [this](int v) { return static_cast<int>(std::lround(v * ratio_)); };
        world_.screen().insets = {px(css.top), px(css.right), px(css.bottom), px(css.left)};
        world_.screen().Resize(w, h);
    }

    // Page coordinates (CSS pixels from the canvas's top-left) to the play area's (pixels, y up).
    Vector2 ToScreen(long x, long y) const {
        return world_.screen().FromWindow(
            Vector2(static_cast<float>(x * ratio_), static_cast<float>(height_ - 1 - y * ratio_)));
    }

    void Pointer(PointerPhase phase, Vector2 p) {
        if (hidden_) return;
        // A press on the bars beside the play area touches nothing.
        if (phase == PointerPhase::Down && !world_.screen().Contains(p)) return;
        world_.input().Queue({phase, p});
    }

    // The first finger down is the pointer until it lifts; other fingers are ignored. It lifts where
    // it last was (a browser may give the lifted touch no position of its own).
    static EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* self) {
        Page& page = *static_cast<Page*>(self);
        for (int i = 0; i < e->numTouches; ++i) {
            const EmscriptenTouchPoint& t = e->touches[i];
            if (!t.isChanged) continue;
            if (type == EMSCRIPTEN_EVENT_TOUCHSTART && page.finger_ < 0) {
                const Vector2 at = page.ToScreen(t.targetX, t.targetY);
                if (page.hidden_ || !page.world_.screen().Contains(at)) continue;
                page.finger_ = t.identifier;
                page.fingerAt_ = at;
                page.Pointer(PointerPhase::Down, page.fingerAt_);
            } else if (t.identifier == page.finger_) {
                if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
                    page.fingerAt_ = page.ToScreen(t.targetX, t.targetY);
                    page.Pointer(PointerPhase::Move, page.fingerAt_);
                } else if (type == EMSCRIPTEN_EVENT_TOUCHEND || type == EMSCRIPTEN_EVENT_TOUCHCANCEL) {
                    if (type == EMSCRIPTEN_EVENT_TOUCHEND) page.Gesture();
                    page.finger_ = -1;
                    page.world_.input().Queue({PointerPhase::Up, page.fingerAt_});
                }
            }
        }
        return true;  // no scrolling, zooming or mouse events made up from the touch
    }

    static EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* self) {
        Page& page = *static_cast<Page*>(self);
        const Vector2 p = page.ToScreen(e->targetX, e->targetY);
        if (type == EMSCRIPTEN_EVENT_MOUSEDOWN && e->button == 0) {
            if (page.hidden_ || !page.world_.screen().Contains(p)) return true;
            page.mouseHeld_ = true;
            page.Pointer(PointerPhase::Down, p);
        } else if (type == EMSCRIPTEN_EVENT_MOUSEUP && e->button == 0 && page.mouseHeld_) {
            page.Gesture();
            page.mouseHeld_ = false;
            page.world_.input().Queue({PointerPhase::Up, p});
        } else if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
            page.Pointer(PointerPhase::Move, p);
        }
        return true;
    }

    // A lifted finger, a released button or a key: what browsers count as the player's consent to
    // sound (a touch only once it ends).
    void Gesture() {
        if (gestured_) return;
        gestured_ = true;
        if (options_.onFirstGesture) options_.onFirstGesture();
    }

    // Esc is the back key (the pause menu); every other key is the browser's.
    static EM_BOOL OnKey(int, const EmscriptenKeyboardEvent* e, void* self) {
        Page& page = *static_cast<Page*>(self);
        // Esc does not count as the player's consent to sound; other keys do.
        if (std::string_view(e->key) != "Escape") page.Gesture();
        if (std::string_view(e->key) != "Escape" || e->repeat) return false;
        if (!page.hidden_ && page.world_.backPressed.filled()) page.world_.backPressed();
        return true;
    }

    static EM_BOOL OnResize(int, const EmscriptenUiEvent*, void* self) {
        static_cast<Page*>(self)->FitCanvas();
        return false;
    }

    // Hidden (or left): the pause and focus-loss steps (the game saves), written to IndexedDB at
    // once. Shown again (also back from the browser's page cache): focus and the resume step.
    // A scene with a pause menu opens it, so the player comes back to it rather than to a running day.
    void GoAway() {
        if (hidden_) return;
        hidden_ = true;
        if (world_.backPressed.filled() && !world_.frozen()) world_.backPressed();
        world_.Pause(true);
        world_.Focus(false);
        if (options_.onShown) options_.onShown(false);
        SyncKeptFolderIfChanged();
    }
    void ComeBack() {
        if (!hidden_) return;
        hidden_ = false;
        world_.Focus(true);
        world_.Pause(false);
        if (options_.onShown) options_.onShown(true);
        lastTime_ = 0;  // the time away is no game time
        SyncKeptFolderIfChanged();
    }
    static EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* self) {
        Page& page = *static_cast<Page*>(self);
        if (e->hidden) page.GoAway();
        else page.ComeBack();
        return true;
    }
    static const char* OnLeave(int, const void*, void* self) {
        static_cast<Page*>(self)->GoAway();
        return nullptr;  // no "leave this page?" question
    }

    bool GameFrame(float dt) {
        if (options_.beforeFrame && !options_.beforeFrame(world_)) return false;
        world_.Step(dt);
        if (options_.afterFrame) options_.afterFrame(world_);
        return !world_.quitRequested();
    }

    static EM_BOOL OnAnimationFrame(double timeMs, void* self) {
        Page& page = *static_cast<Page*>(self);
        if (page.stopped_) return false;
        if (page.hidden_) return true;
        bool running = true;
        if (page.options_.fast) {
            const auto start = std::chrono::steady_clock::now();
            do {
                running = page.GameFrame(kFixedFrame);
            } while (running && std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                                        .count() < kFastBudgetMs);
        } else {
            const float dt = page.lastTime_ > 0 ? static_cast<float>((timeMs - page.lastTime_) / 1000.0) : kFixedFrame;
            running = page.GameFrame(std::clamp(dt, 0.0f, kLongestFrame));
        }
        page.lastTime_ = timeMs;
        page.FitCanvas();
        const Screen& screen = page.world_.screen();
        page.renderer_.DrawInto(0, page.width_, page.height_, screen.viewportX, screen.viewportY);
        page.renderer_.Draw(page.world_, screen.width, screen.height);
        page.renderer_.Present(page.width_, page.height_, screen.viewportX, screen.viewportY);
        if (page.options_.afterDraw) page.options_.afterDraw(page.world_);
        if (!page.drawn_) {
            page.drawn_ = true;
            brewline_first_frame();
        }
        SyncKeptFolderIfChanged();
        if (!running) {
            page.stopped_ = true;
            if (page.options_.onStop) page.options_.onStop(page.world_);
            SyncKeptFolderIfChanged();
            return false;
        }
        return true;
    }

    World& world_;
    PageOptions options_;
    sdl::GameRenderer renderer_;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context_ = 0;
    int width_ = 0, height_ = 0;
    double ratio_ = 1;
    bool software_ = false;  // the renderer's: the canvas keeps to the software pixel budget
    double fittedRatio_ = 0;
    double fittedCss_[3] = {0, 0, 0};  // the page's size and device pixel ratio last fitted to
    double lastTime_ = 0;
    long finger_ = -1;
    Vector2 fingerAt_{0};
    bool mouseHeld_ = false;
    bool hidden_ = false;
    bool stopped_ = false;
    bool drawn_ = false;
    bool gestured_ = false;

public:
    double ratio() const { return ratio_; }
};

std::unique_ptr<Page> page;

}  // namespace

bool StartPage(World& world, PageOptions options, std::string& error) {
    page = std::make_unique<Page>(world, std::move(options));
    if (page->Start(error)) return true;
    page.reset();
    return false;
}

double PixelRatio() { return page ? page->ratio() : 1.0; }

EM_JS(void, brewline_show_notice, (const char* textPtr), {
    const text = UTF8ToString(textPtr);
    const notice = document.getElementById("brewline-notice");
    if (!notice) return;
    notice.textContent = text;
    notice.hidden = text.length === 0;
});

void ShowPageNotice(const std::string& text) { brewline_show_notice(text.c_str()); }

}  // namespace platform::web
