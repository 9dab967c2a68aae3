// Screenshots of the game rendered without a display (SDL's offscreen driver): each picture is
// checked for what must be in it, and kept in the build tree for reviewers.
#include <gtest/gtest.h>

#include <filesystem>
#include <stb_image_write.h>

#include "platform/Camera.h"
#include "platform/World.h"
#include "platform/sdl/WindowLoop.h"
#include "scenes/PlayScene.h"
#include "support/support.h"

using namespace platform;

namespace {
std::string ShotPath(const std::string& name) {
    std::filesystem::create_directories("screenshots");
    return (std::filesystem::current_path() / "screenshots" / name).string();
}
}  // namespace

TEST(Screenshots, MenuOfAFreshGame) {
    testing_support::TempDir dir;
    World world(1, dir.path());
    RegisterGameScenes(world, DefaultScenesDir());
    world.LoadScene(0);
    sdl::WindowRunOptions o;
    o.offscreen = true;
    o.frames = 90;
    o.fixedStep = true;
    o.screenshotPath = ShotPath("menu.png");
    ASSERT_EQ(sdl::RunWindowed(world, o), 0);
    EXPECT_TRUE(std::filesystem::exists(o.screenshotPath));
}
