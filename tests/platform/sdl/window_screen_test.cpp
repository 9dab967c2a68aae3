// The window and its play area: a landscape window shows the game pillarboxed and clicks land where
// the player sees the buttons; full screen goes both ways and the game follows the new size at once;
// a picture of the window has black bars beside the play area.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <stb_image.h>

#include <cstdlib>
#include <filesystem>

#include "flow/GameManager.h"
#include "platform/Ui.h"
#include "platform/World.h"
#include "platform/sdl/Window.h"
#include "platform/sdl/WindowLoop.h"
#include "scenes/PlayScene.h"
#include "support/support.h"

using namespace platform;

TEST(WindowPicture, ThePlayAreaSitsBetweenBlackBars) {
    Screen screen;
    screen.Resize(8, 4);  // a 2x4 play area (9:16 of 4 rounds to 2) from x 3
    ASSERT_EQ(screen.width, 2);
    ASSERT_EQ(screen.viewportX, 3);
    std::vector<uint8_t> area(2 * 4 * 4);
    for (size_t i = 0; i < area.size(); ++i) area[i] = static_cast<uint8_t>(100 + i);
    const std::vector<uint8_t> window = sdl::InWindow(area, screen, 8, 4);
    ASSERT_EQ(window.size(), 8u * 4 * 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) {
            const uint8_t* p = &window[(y * 8 + x) * 4];
            if (x == 3 || x == 4) {
                const uint8_t* q = &area[(y * 2 + x - 3) * 4];
                EXPECT_EQ(std::vector<uint8_t>(p, p + 4), std::vector<uint8_t>(q, q + 4)) << x << "," << y;
            } else {
                EXPECT_EQ(std::vector<uint8_t>(p, p + 4), (std::vector<uint8_t>{0, 0, 0, 255})) << x << "," << y;
            }
        }
}

TEST(WindowScreen, ALandscapeWindowIsPillarboxedAndPlayIsPressedThroughTheWindow) {
    testing_support::TempDir dir;
    World world(1, dir.path());
    RegisterGameScenes(world, DefaultScenesDir());
    world.LoadScene(0);
    sdl::WindowRunOptions options;
    options.offscreen = true;
    options.fixedStep = true;
    options.width = 1280;
    options.height = 720;
    options.frames = 90;
    const std::string shot = (std::filesystem::current_path() / "screenshots" / "landscape_menu.png").string();
    std::filesystem::create_directories("screenshots");
    options.screenshotPath = shot;
    options.drawWhen = [](World&, int) { return false; };  // only the last frame
    // A mouse click where the player sees Play: its place in the play area moved by the bar's width,
    // in the window's own coordinates (from the top-left).
    options.beforeFrame = [&](World& w) {
        if (w.frameCount() == 60)
            if (GameObject* play = w.FindObject("PlayButton")) {
                const Vector2 c = play->GetComponent<RectTransform>()->screenRect().center();
                for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
                    SDL_Event e{};
                    e.type = type;
                    e.button.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
                    e.button.button = SDL_BUTTON_LEFT;
                    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
                    e.button.clicks = 1;
                    e.button.x = 437 + static_cast<int>(c.x);
                    e.button.y = 720 - 1 - static_cast<int>(c.y);
                    SDL_PushEvent(&e);
                }
            }
        return true;
    };
    ASSERT_EQ(sdl::RunWindowed(world, options), 0);
    EXPECT_EQ(world.screen().width, 405);
    EXPECT_EQ(world.screen().height, 720);
    EXPECT_EQ(world.screen().viewportX, 437);
    ASSERT_NE(GameManager::instance(), nullptr);
    EXPECT_EQ(GameManager::instance()->gameState, GameState::Started) << "the click landed on Play";

    int w = 0, h = 0, n = 0;
    unsigned char* png = stbi_load(shot.c_str(), &w, &h, &n, 4);
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 720);
    auto at = [&](int x, int y) { return png + (static_cast<size_t>(y) * w + x) * 4; };
    for (int y : {0, 360, 719})
        for (int x : {0, 200, 436, 842, 1279}) {
            const unsigned char* p = at(x, y);
            EXPECT_EQ(p[0] + p[1] + p[2], 0) << "a bar at " << x << "," << y;
        }
    const unsigned char* middle = at(640, 360);
    EXPECT_GT(middle[0] + middle[1] + middle[2], 60) << "the play area is drawn";
    stbi_image_free(png);
}

TEST(WindowScreen, FullScreenGoesBothWaysAndTheGameFollowsAtOnce) {
    World world;
    sdl::Window window;
    std::string error;
    sdl::WindowOptions wo;
    wo.offscreen = true;
    ASSERT_TRUE(window.Open(wo, error)) << error;
    window.PumpEvents(world);
    EXPECT_EQ(world.screen().windowWidth, 540);
    EXPECT_EQ(world.screen().windowHeight, 960);
    window.ToggleFullscreen();
    window.PumpEvents(world);
    EXPECT_TRUE(window.fullscreen());
    int drawableW = 0, drawableH = 0;
    SDL_GL_GetDrawableSize(SDL_GL_GetCurrentWindow(), &drawableW, &drawableH);
    EXPECT_EQ(world.screen().windowWidth, drawableW) << "the game takes the full screen's size";
    EXPECT_EQ(world.screen().windowHeight, drawableH);
    window.ToggleFullscreen();
    window.PumpEvents(world);
    EXPECT_FALSE(window.fullscreen());
    EXPECT_EQ(window.width(), 540);
    EXPECT_EQ(window.height(), 960);
    EXPECT_EQ(world.screen().windowWidth, 540) << "back in the window, the window's size again";
    EXPECT_EQ(world.screen().windowHeight, 960);
}

// `--screenshot --size` on the four screens players hold (one with a notch and a home bar): the
// picture has the window's size, bars only where the play area leaves room, and the game in between.
TEST(WindowScreen, ScreenshotsOfTheFourScreensShowThePlayAreaWhereTheRulesPutIt) {
    struct Case {
        const char* size;
        const char* insets;
        int w, h;
        int areaX, areaWidth;  // where the play area falls across the picture
    };
    testing_support::TempDir dir;
    for (const Case& c : {Case{"390x844", "47,0,34,0", 390, 844, 0, 390}, Case{"1080x2400", "", 1080, 2400, 0, 1080},
                          Case{"768x1024", "", 768, 1024, 0, 768}, Case{"1280x720", "", 1280, 720, 437, 405}}) {
        SCOPED_TRACE(c.size);
        std::filesystem::create_directories("screenshots");
        const std::string shot =
            (std::filesystem::current_path() / "screenshots" / (std::string("menu_") + c.size + ".png")).string();
        const std::string cmd = std::string("ASAN_OPTIONS=detect_leaks=0 '") + BREWLINE_BINARY + "' --screenshot '" + shot + "' --size " + c.size +
                                " --frames 40 --data-dir '" + dir.File(c.size) + "'" +
                                (*c.insets ? std::string(" --insets ") + c.insets : std::string()) + " > /dev/null 2>&1";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
        int w = 0, h = 0, n = 0;
        unsigned char* png = stbi_load(shot.c_str(), &w, &h, &n, 4);
        ASSERT_NE(png, nullptr);
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
        auto lit = [&](int x, int y) {
            const unsigned char* p = png + (static_cast<size_t>(y) * w + x) * 4;
            return p[0] + p[1] + p[2] > 60;
        };
        for (int y : {2, h / 2, h - 3}) {
            EXPECT_TRUE(lit(c.areaX + 2, y) && lit(c.areaX + c.areaWidth - 3, y)) << "the play area reaches its edges at y " << y;
            if (c.areaX > 0) {
                EXPECT_FALSE(lit(c.areaX - 3, y) || lit(c.areaX + c.areaWidth + 2, y)) << "the bars are black";
            }
        }
        stbi_image_free(png);
    }
}
