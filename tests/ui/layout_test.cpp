// The small interface behaviours: the health bar, the safe-area fit and the scroll view that opens
// at its top.
#include <gtest/gtest.h>

#include "support/support.h"
#include "ui/AutoSizeScrollContainer.h"
#include "ui/HealthBarController.h"
#include "ui/SafeArea.h"

namespace {

using platform::Color;
using platform::GameObject;
using platform::World;

// Builds a canvas with a bar and a level label and wires them into a HealthBarController by hand,
// as an authored scene would. The tests call the controller directly and read the results back
// from the slider, the image and the text.
class HealthBarTest : public testing::Test {
protected:
    void SetUp() override {
        GameObject* canvas = world.CreateObject("Canvas");
        canvas->AddComponent<platform::RectTransform>();
        canvas->AddComponent<platform::Canvas>();
        GameObject* bar = world.CreateObject("Bar", &canvas->transform());
        bar->AddComponent<platform::RectTransform>();
        slider = bar->AddComponent<platform::Slider>();
        fill = bar->AddComponent<platform::Image>();
        label = world.CreateObject("Level", &canvas->transform())->AddComponent<platform::Text>();
        // The controller sits on the canvas and not on the bar: the bar's object is switched off
        // when the health runs out, and the controller has to remain active to serve the next
        // life.
        health = canvas->AddComponent<HealthBarController>();
        health->healthBar = *slider;
        health->healthBarImg = *fill;
        health->levelTMP = *label;
        // Red at 0 and green at 1, so a share s of health shows as red 1 - s and green s.
        health->healthBarColorGradient.keys = {{0, {1, 0, 0, 1}}, {1, {0, 1, 0, 1}}};
    }
    World world;
    platform::Slider* slider = nullptr;
    platform::Image* fill = nullptr;
    platform::Text* label = nullptr;
    HealthBarController* health = nullptr;
};

TEST_F(HealthBarTest, ShowsTheShareOfHealthInTheGradientsColour) {
    health->UpdateHealthUI(50);  // not initialised yet: ignored
    EXPECT_FLOAT_EQ(slider->value(), 0);
    health->InitHealthBar(200, 3);
    EXPECT_EQ(label->text, "Level 3");
    // The maximum is kept as well as the level: with 10 in place of 200, the update to 50 below
    // would fill the bar.
    health->InitHealthBar(10, 9);  // once only
    EXPECT_EQ(label->text, "Level 3");
    // 50 of 200 is a share of 0.25, which blends to red 0.75 and green 0.25.
    health->UpdateHealthUI(50);
    EXPECT_FLOAT_EQ(slider->value(), 0.25f);
    EXPECT_EQ(fill->color, (Color{0.75f, 0.25f, 0, 1}));
    health->UpdateHealthUI(500);  // clamped
    EXPECT_FLOAT_EQ(slider->value(), 1);
}

TEST_F(HealthBarTest, SwitchesOffHalfASecondAfterTheHealthRunsOut) {
    health->InitHealthBar(100, 1);
    // One point of 100 still counts as run out. The slider is set to 0.01 first, and the bar is
    // marked inactive in the same call.
    health->UpdateHealthUI(1);
    EXPECT_FALSE(health->healthBarActive);
    health->UpdateHealthUI(80);  // no longer shown: ignored
    EXPECT_FLOAT_EQ(slider->value(), 0.01f);
    testing_support::StepSeconds(world, 0.4, 0.02f);
    EXPECT_TRUE(slider->gameObject().activeSelf());
    // 0.55 s in total, just past the half second; at 0.4 s the bar was still on.
    testing_support::StepSeconds(world, 0.15, 0.02f);
    EXPECT_FALSE(slider->gameObject().activeSelf());
    // Clearing this flag is what lets the next InitHealthBar through, which a running bar ignores.
    EXPECT_FALSE(health->isInited);
    health->InitHealthBar(100, 2);  // ready for a new life
    EXPECT_EQ(label->text, "Level 2");
}

TEST(ColorGradientTest, BlendsBetweenKeysAndHoldsTheEnds) {
    ColorGradient g;
    // With no keys at all the gradient is opaque white.
    EXPECT_EQ(g.Evaluate(0.3f), (Color{1, 1, 1, 1}));
    g.keys = {{0.2f, {0, 0, 0, 1}}, {0.6f, {1, 0.5f, 0, 1}}};
    EXPECT_EQ(g.Evaluate(0), (Color{0, 0, 0, 1}));
    // 0.4 is halfway between the keys at 0.2 and 0.6, so each channel is the mean of its two ends.
    const Color mid = g.Evaluate(0.4f);
    EXPECT_NEAR(mid.r, 0.5f, 1e-5f);
    EXPECT_NEAR(mid.g, 0.25f, 1e-5f);
    EXPECT_FLOAT_EQ(mid.a, 1);
    EXPECT_EQ(g.Evaluate(1), (Color{1, 0.5f, 0, 1}));
}

TEST(SafeAreaTest, AnchorsThePanelToTheSafeArea) {
    World world;
    world.screen().safeX = 0;
    world.screen().safeY = 48;
    world.screen().safeWidth = 540;
    // 48 units are kept free at the bottom and 96 at the top, so the safe area spans 48 to 864 of
    // 960 and the anchors become 0.05 and 0.9.
    world.screen().safeHeight = 960 - 48 - 96;
    GameObject* canvas = world.CreateObject("Canvas");
    canvas->AddComponent<platform::RectTransform>();
    canvas->AddComponent<platform::Canvas>();
    world.BeginBuild();
    GameObject* panel = world.CreateObject("Safe", &canvas->transform());
    auto* rect = panel->AddComponent<platform::RectTransform>();
    panel->AddComponent<SafeArea>();
    world.EndBuild();
    EXPECT_FLOAT_EQ(rect->anchorMin().y, 48.0f / 960.0f);
    EXPECT_FLOAT_EQ(rect->anchorMax().y, (960.0f - 96.0f) / 960.0f);
    EXPECT_FLOAT_EQ(rect->anchorMax().x, 1.0f);
}

// A canvas laid out for the design screen, with a shelf-like bar along the bottom of its safe area,
// follows every change of the screen: it scales the design to fit the centred safe area and keeps
// each widget where the design puts it.
TEST(SafeAreaTest, ADesignScreenCanvasFollowsResizesAndInsets) {
    World world;
    world.screen().Resize(1280, 720);  // built on another screen than the design's
    world.BeginBuild();
    GameObject* root = world.CreateObject("Canvas");
    root->AddComponent<platform::RectTransform>();
    auto* canvas = root->AddComponent<platform::Canvas>();
    canvas->referenceResolution = {540, 960};
    GameObject* safe = platform::CreateStretchedWidget(world, "Safe", root);
    safe->AddComponent<SafeArea>();
    // Anchored across the full width with a size of 0 there, so it is as wide as its parent; it
    // sits 6 above the bottom and is 96 high.
    auto* bar = platform::CreateWidget(world, "Bar", safe, {0, 0}, {1, 0}, {0, 6}, {0, 96}, {0.5f, 0})
                    ->GetComponent<platform::RectTransform>();
    // Anchor and pivot are both the top right corner, so the offset of -10 is the gap to each
    // edge: in the design its right edge is at 530 and its top at 950.
    auto* corner = platform::CreateWidget(world, "Corner", safe, {1, 1}, {1, 1}, {-10, -10}, {50, 50}, {1, 1})
                       ->GetComponent<platform::RectTransform>();
    world.EndBuild();
    struct Case {
        const char* name;
        int w, h;
        platform::Insets insets;
        float scale;
        platform::Rect bar, corner;
    };
    // The scale is the smaller of the two ratios of safe area to design. On the tall phone 1080 /
    // 540 = 2 beats (2400 - 90 - 60) / 960 = 2.34. The bar then starts at 60 + 2 * 6 = 72, and the
    // corner at 2400 - 90 - 20 - 100 = 2190. Returning to the design screen at the end shows that
    // nothing drifts over repeated changes.
    for (const Case& c : {
             Case{"landscape, pillarboxed to 405x720", 1280, 720, {}, 0.75f, {0, 4.5f, 405, 72}, {360, 675, 37.5f, 37.5f}},
             Case{"design screen", 540, 960, {}, 1, {0, 6, 540, 96}, {480, 900, 50, 50}},
             Case{"tall phone with a notch and a home bar", 1080, 2400, {90, 0, 60, 0}, 2, {0, 72, 1080, 192},
                  {960, 2190, 100, 100}},
             Case{"tablet: the height decides", 768, 1024, {}, 1024.f / 960, {0, 6.4f, 768, 102.4f},
                  {704, 960, 160.f / 3, 160.f / 3}},
             Case{"back to the design screen", 540, 960, {}, 1, {0, 6, 540, 96}, {480, 900, 50, 50}},
         }) {
        SCOPED_TRACE(c.name);
        // Insets and size are both in place before the frame is stepped, and the rectangles are
        // read after it.
        world.screen().insets = c.insets;
        world.screen().Resize(c.w, c.h);
        world.Step(1.f / 60);
        EXPECT_FLOAT_EQ(canvas->scaleFactor, c.scale);
        const platform::Rect b = bar->screenRect(), k = corner->screenRect();
        for (auto [got, want] : {std::pair{b, c.bar}, std::pair{k, c.corner}}) {
            EXPECT_NEAR(got.x, want.x, 0.01f);
            EXPECT_NEAR(got.y, want.y, 0.01f);
            EXPECT_NEAR(got.width, want.width, 0.01f);
            EXPECT_NEAR(got.height, want.height, 0.01f);
        }
    }
}

TEST(AutoSizeScrollContainerTest, OpensAtTheTop) {
    World world;
    GameObject* canvas = world.CreateObject("Canvas");
    canvas->AddComponent<platform::RectTransform>();
    canvas->AddComponent<platform::Canvas>();
    GameObject* view = world.CreateObject("View", &canvas->transform());
    view->AddComponent<platform::RectTransform>()->SetSizeDelta({300, 200});
    GameObject* content = world.CreateObject("Content", &view->transform());
    auto* contentRect = content->AddComponent<platform::RectTransform>();
    // The content hangs from the top edge of the view and is 1000 high in a view of 200, so there
    // are 800 units to scroll.
    contentRect->SetAnchors({0, 1}, {1, 1});
    contentRect->SetPivot({0.5f, 1});
    contentRect->SetSizeDelta({0, 1000});
    auto* scroll = view->AddComponent<platform::ScrollRect>();
    scroll->content = *contentRect;
    auto* top = view->AddComponent<AutoSizeScrollContainer>();
    top->scrollRect = *scroll;
    // Moves away from the top first; otherwise the final check could pass without the container
    // doing anything.
    scroll->SetVerticalNormalizedPosition(0.2f);
    // Switching the view off and on again is what counts as opening it. A normalized position of 1
    // is the top.
    view->SetActive(false);
    view->SetActive(true);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.0f);
}

}  // namespace
