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
        health = canvas->AddComponent<HealthBarController>();
        health->healthBar = *slider;
        health->healthBarImg = *fill;
        health->levelTMP = *label;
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
    health->InitHealthBar(10, 9);  // once only
    EXPECT_EQ(label->text, "Level 3");
    health->UpdateHealthUI(50);
    EXPECT_FLOAT_EQ(slider->value(), 0.25f);
    EXPECT_EQ(fill->color, (Color{0.75f, 0.25f, 0, 1}));
    health->UpdateHealthUI(500);  // clamped
    EXPECT_FLOAT_EQ(slider->value(), 1);
}

TEST_F(HealthBarTest, SwitchesOffHalfASecondAfterTheHealthRunsOut) {
    health->InitHealthBar(100, 1);
    health->UpdateHealthUI(1);
    EXPECT_FALSE(health->healthBarActive);
    health->UpdateHealthUI(80);  // no longer shown: ignored
    EXPECT_FLOAT_EQ(slider->value(), 0.01f);
    testing_support::StepSeconds(world, 0.4, 0.02f);
    EXPECT_TRUE(slider->gameObject().activeSelf());
    testing_support::StepSeconds(world, 0.15, 0.02f);
    EXPECT_FALSE(slider->gameObject().activeSelf());
    EXPECT_FALSE(health->isInited);
    health->InitHealthBar(100, 2);  // ready for a new life
    EXPECT_EQ(label->text, "Level 2");
}

TEST(ColorGradientTest, BlendsBetweenKeysAndHoldsTheEnds) {
    ColorGradient g;
    EXPECT_EQ(g.Evaluate(0.3f), (Color{1, 1, 1, 1}));
    g.keys = {{0.2f, {0, 0, 0, 1}}, {0.6f, {1, 0.5f, 0, 1}}};
    EXPECT_EQ(g.Evaluate(0), (Color{0, 0, 0, 1}));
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

TEST(AutoSizeScrollContainerTest, OpensAtTheTop) {
    World world;
    GameObject* canvas = world.CreateObject("Canvas");
    canvas->AddComponent<platform::RectTransform>();
    canvas->AddComponent<platform::Canvas>();
    GameObject* view = world.CreateObject("View", &canvas->transform());
    view->AddComponent<platform::RectTransform>()->SetSizeDelta({300, 200});
    GameObject* content = world.CreateObject("Content", &view->transform());
    auto* contentRect = content->AddComponent<platform::RectTransform>();
    contentRect->SetAnchors({0, 1}, {1, 1});
    contentRect->SetPivot({0.5f, 1});
    contentRect->SetSizeDelta({0, 1000});
    auto* scroll = view->AddComponent<platform::ScrollRect>();
    scroll->content = *contentRect;
    auto* top = view->AddComponent<AutoSizeScrollContainer>();
    top->scrollRect = *scroll;
    scroll->SetVerticalNormalizedPosition(0.2f);
    view->SetActive(false);
    view->SetActive(true);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.0f);
}

}  // namespace
