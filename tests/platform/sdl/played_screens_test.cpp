// The play screen on the four screens players hold, with both extra lines bought and a customer
// waiting on each of the three: in the counter view and in each machine's view, the shelf's seven
// slots, every line's customer and order, and the interface lie inside the picture, and nothing of
// the room lies over the interface. Checked through the screen rectangles the scene reports and
// through the pictures themselves (kept in the build tree, tests/screenshots/).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "bot/ScreenLayout.h"
#include "core/save/SaveFileStore.h"
#include "customers/CustomerController.h"
#include "customers/CustomerManager.h"
#include "input/FirstDayGuide.h"
#include "platform/Camera.h"
#include "platform/Ui.h"
#include "platform/World.h"
#include "platform/sdl/WindowLoop.h"
#include "scenes/PlayScene.h"
#include "support/save_samples.h"
#include "support/shots.h"

using namespace platform;

namespace {

using testing_support::Picture;
using testing_support::ShotPath;

// Six days in: every recipe known (the long names among the orders), both extra lines bought.
GameData ThreeLines() {
    GameData d = save_samples::FirstLaunch();
    d.recipData->clear();
    for (int32_t id = 0; id <= 10; ++id) d.recipData->push_back({id, true, true});
    d.money = 250;
    d.customerManagerData = CustomerManagerData{true, true};
    d.gameplayManagerData = GameplayManagerData{6, 5, 40};
    return d;
}

std::string Describe(const Rect& r) {
    std::ostringstream text;
    text << "[" << int(r.x) << ", " << int(r.y) << " " << int(r.width) << "x" << int(r.height) << "]";
    return text.str();
}

struct Shape {
    const char* name;
    int width, height;
    Insets insets;
};

// A customer waiting at the ordering spot of each of the three lines.
bool EveryLineWaits(const World& world) {
    const CustomerManager* customers = CustomerManager::Existing();
    if (!customers) return false;
    std::set<int> lines;
    for (const auto& c : customers->customerPool)
        if (c && c->gameObject().activeInHierarchy() && c->currentState == CustomerState::WaitingForOrder && c->route())
            lines.insert(c->route()->routeID);
    (void)world;
    return lines.size() == 3;
}

// The checks of one view. In the counter's view every line's waiting customer, its name, its bubble
// and its cup size show inside the safe area; in every view nothing of the room that is drawn over
// the counter (names, bubbles, cup sizes) meets the interface or leaves the safe area.
void CheckLayout(World& world, const bot::ScreenLayout& layout, const Picture& picture, bool counterView) {
    const Screen& screen = world.screen();
    const Rect safe = screen.safeArea();
    ASSERT_EQ(layout.shelfSlots.size(), 7u) << "the shelf's seven slots";
    for (const Rect& slot : layout.shelfSlots) {
        EXPECT_TRUE(safe.Encloses(slot)) << "a shelf slot " << Describe(slot) << " lies inside the safe area";
        EXPECT_GT(picture.Variety(slot), 2) << "the slot at " << Describe(slot) << " is drawn";
    }
    ASSERT_FALSE(layout.interface.empty());
    for (const Rect& area : layout.interface)
        EXPECT_TRUE(safe.Encloses(area)) << "the interface's " << Describe(area) << " lies inside the safe area";

    const Rect view{0, 0, static_cast<float>(screen.width), static_cast<float>(screen.height)};
    auto clearOfInterface = [&](const Rect& r, const std::string& what) {
        // Wholly outside the view (a line beside a machine's close view) it is never seen.
        EXPECT_TRUE(safe.Encloses(r) || !view.Overlaps(r)) << what << " " << Describe(r) << " lies inside the safe area";
        for (const Rect& area : layout.interface)
            EXPECT_FALSE(area.Overlaps(r)) << what << " " << Describe(r) << " lies over the interface's " << Describe(area);
    };
    std::set<int> linesSeen;
    for (const bot::OrderOnScreen& order : layout.orders) {
        const std::string who = "line " + std::to_string(order.routeID) + "'s \"" + order.recipe + "\"";
        if (order.label) clearOfInterface(*order.label, who + " name");
        if (order.bubble) clearOfInterface(*order.bubble, who + " bubble");
        if (order.cupSize) clearOfInterface(*order.cupSize, who + " cup size");
        if (!counterView || !order.waiting) continue;
        linesSeen.insert(order.routeID);
        EXPECT_TRUE(order.label) << who << ": its name shows";
        EXPECT_TRUE(order.bubble) << who << ": its bubble shows";
        EXPECT_TRUE(order.cupSize) << who << ": its cup size shows";
        EXPECT_GE(order.customer.x, 0) << who << ": the customer " << Describe(order.customer) << " is inside the view";
        EXPECT_LE(order.customer.x + order.customer.width, static_cast<float>(screen.width)) << who << ": the customer "
                                                                                        << Describe(order.customer);
        if (order.label) {
            EXPECT_GT(picture.Variety(*order.label), 3) << who << ": the name is drawn where it stands";
        }
    }
    if (counterView) {
        EXPECT_EQ(linesSeen, (std::set<int>{0, 1, 2})) << "a waiting customer's order on each of the three lines";
    }
}

// The panels that open over the play screen (the pause menu with its question, the first-day
// guide's caption and Skip) lie inside the safe area, open or not: their rectangles are laid out
// either way. The guide's hand is left out: it goes wherever the gesture is.
void CheckOverlays(World& world) {
    const Rect safe = world.screen().safeArea();
    for (const char* canvas : {"PauseCanvas", "GuideCanvas"}) {
        GameObject* root = world.FindObject(canvas);
        ASSERT_NE(root, nullptr) << canvas;
        for (RectTransform* widget : root->GetComponentsInChildren<RectTransform>(true)) {
            if (widget->gameObject().GetComponent<Canvas>() || widget->gameObject().name == "Hand" ||
                (widget->transform().parent() && widget->transform().parent()->gameObject().name == "Hand"))
                continue;
            const Rect r = widget->screenRect();
            const Rect grown{safe.x - 0.5f, safe.y - 0.5f, safe.width + 1, safe.height + 1};
            EXPECT_TRUE(grown.Encloses(r)) << canvas << "'s " << widget->gameObject().name << " " << Describe(r)
                                           << " lies inside the safe area " << Describe(safe);
        }
    }
}

}  // namespace

class PlayedScreens : public ::testing::TestWithParam<Shape> {};

TEST_P(PlayedScreens, ShelfOrdersAndInterfaceLieInsideEveryView) {
    const Shape& shape = GetParam();
    testing_support::TempDir dir;
    ASSERT_TRUE(save::SaveFileStore(std::filesystem::path(dir.path()) / "loc_gd_v2.dat").Save(ThreeLines()).ok());
    World world(5, dir.path());
    world.screen().insets = shape.insets;
    FirstDayGuide::SetOffForThisRun(true);  // a player six days in has seen it
    RegisterGameScenes(world, DefaultScenesDir());
    world.LoadScene(0);

    sdl::WindowRunOptions options;
    options.offscreen = true;
    options.fixedStep = true;
    options.width = shape.width;
    options.height = shape.height;
    options.frames = 60 * 300;
    const char* views[] = {"Counter", "Coffee", "Blender"};
    int view = -1;           // the view being looked at; -1 before every line waits
    double settleUntil = 0;  // game time at which the view is drawn
    bool pressedPlay = false;
    auto press = [&](World& w, const std::string& name) {
        GameObject* button = w.FindObject(name);
        ASSERT_NE(button, nullptr) << name;
        const Vector2 c = button->GetComponent<RectTransform>()->screenRect().center();
        w.input().QueueDown(c);
        w.input().QueueUp(c);
    };
    options.beforeFrame = [&](World& w) {
        if (!pressedPlay && w.FindObject("PlayButton") && w.frameCount() > 40) {
            press(w, "PlayButton");
            pressedPlay = true;
        }
        if (view < 0 && EveryLineWaits(w)) {
            view = 0;
            settleUntil = w.time() + 1;
        }
        return view < 3 && !HasFatalFailure();
    };
    options.drawWhen = [&](World& w, int) { return view >= 0 && view < 3 && w.time() >= settleUntil; };
    options.inspect = [&](World& w, int, const std::vector<uint8_t>& rgba, int width, int height) {
        if (view < 0 || view >= 3 || w.time() < settleUntil) return;
        SCOPED_TRACE(std::string(shape.name) + ", " + views[view] + " view");
        sdl::WritePng(ShotPath(std::string("screen_") + shape.name + "_" + views[view] + ".png"), rgba, width, height);
        CheckLayout(w, bot::ReadScreenLayout(w), Picture{rgba, width, height}, view == 0);
        if (view == 0) CheckOverlays(w);
        if (++view < 3) {
            press(w, std::string("View ") + views[view]);
            settleUntil = w.time() + 3;
        }
    };
    ASSERT_EQ(sdl::RunWindowed(world, options), 0);
    EXPECT_EQ(view, 3) << "every line had a customer waiting and every view was seen";
}

INSTANTIATE_TEST_SUITE_P(FourScreens, PlayedScreens,
                         ::testing::Values(Shape{"390x844", 390, 844, {47, 0, 34, 0}}, Shape{"1080x2400", 1080, 2400, {}},
                                           Shape{"768x1024", 768, 1024, {}}, Shape{"1280x720", 1280, 720, {}}),
                         [](const auto& info) { return std::string("at_") + info.param.name; });
