// What the renderer's own tests share: an offscreen window for the drawing context, and a world of
// one fixture scene, loaded and stepped once so that its layout is done.
#pragma once
#include <string>

#include "platform/World.h"
#include "platform/sdl/Window.h"
#include "support/support.h"

namespace testing_support {

struct OffscreenScene {
    platform::sdl::Window window;
    TempDir dir;
    platform::World world{1, dir.path()};

    /// Opens a window of windowW x windowH and loads `build` on a play area of playW x playH; false,
    /// with the reason in `error`, when no drawing context can be had.
    [[nodiscard]] bool Open(int windowW, int windowH, int playW, int playH, platform::World::SceneBuilder build,
                            std::string& error) {
        platform::sdl::WindowOptions options;
        options.width = windowW;
        options.height = windowH;
        options.offscreen = true;
        if (!window.Open(options, error)) return false;
        world.screen().Resize(playW, playH);
        world.RegisterScene(0, "fixture", std::move(build));
        world.LoadScene(0);
        world.Step(1.f / 60.f);
        return true;
    }
};

}  // namespace testing_support
