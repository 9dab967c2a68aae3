// The interface in motion: counting money and experience, the day dial's swing, panels sliding in
// and out (and taking no taps while they leave), and buttons that sink while pressed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "support/support.h"
#include "tween/CoroutineUtils.h"
#include "ui/ButtonPress.h"
#include "ui/MenuInterface.h"
#include "ui/PanelSlide.h"

namespace {

using platform::GameObject;
using platform::Vector2;
using platform::World;

// Builds the menu interface in a small world, steps it in frames of a sixtieth of a second and
// reads the widgets between steps. The fixture adds the tween component and a main camera, builds
// the interface and lets one frame pass before a test body runs. A test then changes a value,
// toggles a panel or queues a touch, steps part of the way to look at the middle of the motion,
// and steps past its end to check the resting state. Time passes only through these steps, so
// frame counts can be checked.
constexpr float kFrame = 1.0f / 60.0f;

// Rounds to the nearest whole number instead of cutting off, so 139.6 reads 140. The tests turn
// the shown text back with stoi, so the text has to begin with plain digits.
std::string Whole(float v) { return std::to_string(static_cast<int>(std::lround(v))); }

class Motion : public testing::Test {
protected:
    void SetUp() override {
        world.CreateObject("Tweens")->AddComponent<CoroutineUtils>();
        GameObject* eye = world.CreateObject("Camera");
        eye->AddComponent<platform::Camera>()->isMainCamera = true;
        ui = BuildMenuInterface(world);
        menu = ui.menu.Get();
        // An empty handler, so a day that ends in a test leads to nothing more; the test of the
        // day's end puts its own in place.
        menu->dayFinishedHandler = [] {};
        testing_support::StepFrames(world, 1, kFrame);
    }
    void Step(double seconds) { testing_support::StepSeconds(world, seconds, kFrame); }
    PanelSlide& Slide(const platform::Ref<GameObject>& panel) { return *panel->GetComponent<PanelSlide>(); }
    float PanelY(const platform::Ref<GameObject>& panel) {
        return panel->GetComponent<platform::RectTransform>()->anchoredPosition().y;
    }

    // Declared before ui and menu, so it is destroyed after them; menu is a bare pointer to an
    // object of this world.
    World world;
    MenuInterface ui;
    MenuManager* menu = nullptr;
};

TEST_F(Motion, MoneyShowsAtOnceFirstThenCountsUpToTheExactAmount) {
    menu->UpdateMoneyUI(40, Whole, false);
    EXPECT_EQ(menu->moneyText->text, "40") << "the balance read at start is not counted";
    EXPECT_TRUE(menu->CountsSettled());

    menu->UpdateMoneyUI(140, Whole, true);
    std::vector<int> shown;
    while (!menu->CountsSettled()) {
        // Read before the step, so the first entry is what shows right after the update, and the
        // settled amount is not in the list.
        shown.push_back(std::stoi(menu->moneyText->text));
        world.Step(kFrame);
    }
    EXPECT_EQ(menu->moneyText->text, "140");
    ASSERT_GT(shown.size(), 20u) << "a count the eye can follow";
    // With the line above this allows 21 to 44 frames, about 0.35 to 0.73 seconds.
    EXPECT_LT(shown.size(), 45u);
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    // An even count from 40 to 140 would stand near 65 after a quarter of the frames; 90 is
    // already half the way.
    EXPECT_GT(shown[shown.size() / 4], 90) << "most of the way early, slowing towards the end";

    // A new amount mid-count goes on from what is shown, not from the old target.
    menu->UpdateMoneyUI(1000, Whole, false);
    Step(0.1);
    const int mid = std::stoi(menu->moneyText->text);
    menu->UpdateMoneyUI(100, Whole, false);  // spending
    world.Step(kFrame);
    EXPECT_LT(std::stoi(menu->moneyText->text), mid);
    Step(menu->countSeconds);
    EXPECT_EQ(menu->moneyText->text, "100");
}

TEST_F(Motion, ExperienceCountsWithinALevelAndFromEmptyAfterALevelUp) {
    menu->UpdateXPUI(0.2f, 2, 30, 150, 1);
    EXPECT_EQ(menu->xpText->text, "30 / 150");
    menu->UpdateXPUI(0.8f, 2, 120, 150, 1);
    Step(menu->countSeconds * 0.25);
    const float early = menu->levelSlider->value();
    EXPECT_GT(early, 0.2f);
    EXPECT_LT(early, 0.8f);
    EXPECT_FALSE(menu->CountsSettled());
    Step(menu->countSeconds);
    EXPECT_EQ(menu->xpText->text, "120 / 150");
    EXPECT_FLOAT_EQ(menu->levelSlider->value(), 0.8f);

    menu->UpdateXPUI(0.1f, 3, 15, 150, 1);  // past the level's end
    EXPECT_EQ(menu->currentLevelText->text, "3") << "the level at once";
    // One frame after the level-up, a bar counting back from 0.8 would still be far above 0.1, so
    // a single step tells the two ways apart.
    world.Step(kFrame);
    EXPECT_LE(menu->levelSlider->value(), 0.1f) << "the bar starts again from empty, never counting back";
    Step(menu->countSeconds);
    EXPECT_EQ(menu->xpText->text, "15 / 150");
    EXPECT_TRUE(menu->CountsSettled());
}

TEST_F(Motion, TheDayDialSwingsPastItsNewPlaceAndSettlesOnIt) {
    menu->morningCursorRotation = {0, 0, 90};
    menu->eavningCursorRotation = {0, 0, -90};
    // Called once the two rotations are set. Half a day between 90 and -90 degrees lies at 0,
    // which is a turn of 90 from dawn.
    menu->Start();
    menu->UpdateCustomerUI(0.5f);
    const platform::Quaternion dawn = platform::Euler({0, 0, 90});
    float furthest = 0;  // degrees turned from the morning
    // 90 frames are 1.5 seconds, enough to pass the mark and come to rest. The largest angle has
    // to be kept on the way, as the overshoot is gone by the end.
    for (int i = 0; i < 90; ++i) {
        world.Step(kFrame);
        furthest = std::max(furthest, platform::Angle(menu->dayCursor->transform().localRotation(), dawn));
    }
    EXPECT_GT(furthest, 93.f) << "past the half-day mark, 90 degrees on";
    EXPECT_LT(platform::Angle(menu->dayCursor->transform().localRotation(), platform::Euler({0, 0, 0})), 0.01f);
}

TEST_F(Motion, PanelsSlideInAndOutAndALeavingPanelTakesNoTaps) {
    Step(0.1);  // the menu has been on the screen a moment
    menu->TogglePanel(PanelType::GameFinished, true);
    const PanelSlide& finished = Slide(menu->gameFinishedPanel);
    EXPECT_LT(PanelY(menu->gameFinishedPanel), -500) << "starts below the screen";
    EXPECT_FALSE(PanelSlide::Settled(ui.nextButton->gameObject()));
    EXPECT_TRUE(PanelSlide::Settled(ui.playButton->gameObject())) << "a leaving panel is not waited for";
    EXPECT_FALSE(ui.playButton->interactable);

    auto& taps = world.system<platform::UiSystem>();
    const Vector2 onTheMenu{270, 800};  // over the leaving menu, above the arriving panel
    world.input().QueueDown(onTheMenu);
    world.Step(kFrame);
    EXPECT_FALSE(taps.pressTakenThisFrame()) << "the leaving menu lets the tap through";
    world.input().QueueUp(onTheMenu);
    world.Step(kFrame);

    Step(finished.seconds * 0.4);
    EXPECT_LT(PanelY(menu->gameFinishedPanel), 0);
    EXPECT_GT(PanelY(menu->gameFinishedPanel), -500);
    Step(finished.seconds);
    EXPECT_TRUE(PanelSlide::Settled(ui.nextButton->gameObject()));
    EXPECT_FLOAT_EQ(PanelY(menu->gameFinishedPanel), 0);
    EXPECT_FALSE(menu->menuPanel->activeSelf()) << "put away once out of sight";

    menu->TogglePanel(PanelType::Menu, true);  // comes back in place and taking taps
    Step(finished.seconds + 0.1);
    EXPECT_FLOAT_EQ(PanelY(menu->menuPanel), 0);
    EXPECT_TRUE(ui.playButton->interactable);
    EXPECT_FALSE(menu->gameFinishedPanel->activeSelf());
}

TEST_F(Motion, TheFinishedPanelComesUpBeforeTheDayEndsAndTakesTapsOnceItHas) {
    menu->TogglePanel(PanelType::GamePlay, true);
    Step(0.5);
    // The day's end asks for a panel that is already rising by then; the last checks expect it in
    // place all the same.
    menu->dayFinishedHandler = [this] { menu->TogglePanel(PanelType::GameFinished, true); };
    menu->UpdateCustomerUI(1);
    const float rise = Slide(menu->gameFinishedPanel).seconds;
    // Stops 0.05 seconds before the panel is due to rise. The next step of 0.15 then lands 0.1
    // seconds into the slide, with the day still running.
    Step(MenuManager::kDayEndSeconds - rise - 0.05);
    EXPECT_FALSE(menu->gameFinishedPanel->activeSelf());
    Step(0.15);
    ASSERT_TRUE(menu->gameFinishedPanel->activeSelf()) << "on its way up";
    EXPECT_FALSE(ui.nextButton->interactable) << "the day is not over yet";
    world.input().QueueDown({270, 480});
    world.Step(kFrame);
    EXPECT_FALSE(world.system<platform::UiSystem>().pressTakenThisFrame()) << "the counter still plays";
    world.input().QueueUp({270, 480});
    // Since the rise began about 0.42 seconds have now passed (0.1, one frame and 0.3), so the day
    // is over as long as the slide takes less than that.
    Step(0.3);
    EXPECT_TRUE(ui.nextButton->interactable) << "the day ended";
    EXPECT_TRUE(PanelSlide::Settled(ui.nextButton->gameObject())) << "already in place when it did";
    EXPECT_FLOAT_EQ(PanelY(menu->gameFinishedPanel), 0);
}

TEST_F(Motion, APressedButtonSinksAndSpringsBackAndStillClicks) {
    int clicks = 0;
    ui.playButton->onClick.AddListener([&] { ++clicks; });
    GameObject& go = ui.playButton->gameObject();
    const auto* press = go.GetComponent<ButtonPress>();
    ASSERT_NE(press, nullptr);
    const platform::Color rest = go.GetComponent<platform::Image>()->color;
    // Taken before the press, while the button has its full size. The release at 0.92 of this
    // width is 0.42 widths from the centre, which a button shrunk about its centre covers only at
    // a scale above 0.84.
    const platform::Rect r = go.GetComponent<platform::RectTransform>()->screenRect();
    world.input().QueueDown(r.center());
    Step(0.2);
    EXPECT_NEAR(go.transform().localScale().x, press->pressedScale, 1e-4f);
    EXPECT_LT(go.GetComponent<platform::Image>()->color.r, rest.r);
    // Let go well off the centre, near the edge, as a thumb does.
    world.input().QueueUp({r.x + r.width * 0.92f, r.y + r.height * 0.5f});
    world.Step(kFrame);
    EXPECT_EQ(clicks, 1);
    bool overshot = false;
    for (int i = 0; i < 30; ++i) {
        world.Step(kFrame);
        // Remembers a single frame above full size, since the scale is back at 1 when the loop
        // ends.
        overshot = overshot || go.transform().localScale().x > 1.f;
    }
    EXPECT_TRUE(overshot) << "springs a little past its size";
    EXPECT_FALSE(press->moving());
    EXPECT_FLOAT_EQ(go.transform().localScale().x, 1.f);
    EXPECT_EQ(go.GetComponent<platform::Image>()->color.r, rest.r);
}

}  // namespace
