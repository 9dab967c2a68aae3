// The built-in player and the interface's motion: it waits for a panel on its way in to come to rest
// before it taps it, so its press lands on the button, and it pays no heed to a panel on its way out.
#include <gtest/gtest.h>

#include "bot/Bot.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "support/support.h"
#include "tween/CoroutineUtils.h"
#include "ui/MenuInterface.h"
#include "ui/PanelSlide.h"

namespace {

using platform::World;

constexpr float kFrame = 1.0f / 60.0f;

struct BotAndPanels : testing::Test {
    World world;
    MenuInterface ui;
    void SetUp() override {
        world.CreateObject("Tweens")->AddComponent<CoroutineUtils>();
        world.CreateObject("Camera")->AddComponent<platform::Camera>()->isMainCamera = true;
        ui = BuildMenuInterface(world);
        ui.menu->dayFinishedHandler = [] {};
        testing_support::StepFrames(world, 1, kFrame);
    }
};

TEST_F(BotAndPanels, ItTapsAnArrivingPanelOnlyOnceItStandsStill) {
    int clicks = 0;
    ui.nextButton->onClick.RemoveAllListeners();  // the tap is watched, not acted on
    ui.nextButton->onClick.AddListener([&] { ++clicks; });
    ui.playButton->gameObject().SetActive(false);  // only the arriving panel has a button to press
    ui.menu->TogglePanel(PanelType::GameFinished, true);
    bot::Bot player(world, 5);
    int pressesBeforeRest = 0, frames = 0;
    for (; frames < 120 && clicks == 0; ++frames) {
        player.Tick();
        world.Step(kFrame);
        if (world.input().GetMouseButtonDown() && !PanelSlide::Settled(ui.nextButton->gameObject())) ++pressesBeforeRest;
    }
    EXPECT_EQ(clicks, 1) << "pressed where the button came to rest";
    EXPECT_EQ(pressesBeforeRest, 0);
    EXPECT_GE(frames, static_cast<int>(ui.menu->gameFinishedPanel->GetComponent<PanelSlide>()->seconds / kFrame));
}

}  // namespace
