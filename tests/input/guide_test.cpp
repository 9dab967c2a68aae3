// The first-day guide on the shipped play scene: when its hand shows (after the new-recipe pop-up),
// skipping, showing again, turning it off, and a day of the built-in player learning every gesture.
#include <gtest/gtest.h>

#include "bot/Bot.h"
#include "flow/GameManager.h"
#include "input/FirstDayGuide.h"
#include "platform/World.h"
#include "scenes/PlayScene.h"
#include "support/support.h"
#include "ui/MenuManager.h"

namespace {

constexpr float kDt = 1.f / 60.f;

class GuideTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(BuildPlayScene(world, DefaultScenesDir()).ok());
        world.Step(kDt);
        guide = world.FindObjectOfType<FirstDayGuide>();
        ASSERT_NE(guide, nullptr);
        GameManager::instance()->StartGame();
    }
    /// Steps until `until` holds, at most `seconds` of game time; true when it came.
    template <class F>
    bool StepUntil(F until, double seconds) {
        for (double t = 0; t < seconds; t += kDt) {
            if (until()) return true;
            world.Step(kDt);
        }
        return until();
    }
    bool HandShown() const { return guide->hand && guide->hand->handRectTr->gameObject().activeSelf(); }

    testing_support::TempDir dir;
    platform::World world{3, dir.path()};
    FirstDayGuide* guide = nullptr;
};

}  // namespace

TEST_F(GuideTest, TheHandWaitsForTheNewRecipePopUpThenShowsTheCupGestureUntilSkipped) {
    MenuManager* menu = MenuManager::instance();
    // The first order brings the pop-up of its new recipe while the cup waits to be dragged.
    ASSERT_TRUE(StepUntil([&] { return menu->popUpIsOn; }, 40));
    ASSERT_TRUE(guide->NeededGesture().has_value());
    EXPECT_EQ(guide->NeededGesture()->step, GuideStep::CupToHolder);
    world.Step(kDt);
    EXPECT_FALSE(HandShown()) << "the pop-up comes first";
    testing_support::StepSeconds(world, 2);
    EXPECT_FALSE(HandShown());
    menu->DisableUnlockedRecipePopUp();
    world.Step(kDt);
    EXPECT_FALSE(HandShown()) << "a moment's pause after it closes";
    testing_support::StepSeconds(world, guide->settleSeconds + 0.1);
    ASSERT_TRUE(HandShown());
    EXPECT_EQ(guide->shown(), GuideStep::CupToHolder);
    EXPECT_EQ(guide->caption->text, "Drag the cup onto a holder");
    const GuideGesture gesture = *guide->NeededGesture();
    EXPECT_NE(gesture.from, gesture.to);
    // Along the gesture the hand passes between its ends.
    const platform::Vector2 at(guide->hand->handRectTr->transform().position());
    EXPECT_LE(glm::length(at - gesture.from) + glm::length(at - gesture.to), glm::length(gesture.to - gesture.from) + 1);
    EXPECT_FALSE(guide->hand->handRectTr->gameObject().GetComponent<platform::Image>()->raycastTarget) << "taps go through";

    guide->Skip();
    world.Step(kDt);
    EXPECT_FALSE(HandShown());
    for (int i = 0; i < kGuideStepCount; ++i)
        EXPECT_TRUE(guide->Learnt(static_cast<GuideStep>(i))) << "skipping is remembered";
    testing_support::StepSeconds(world, 2);
    EXPECT_FALSE(HandShown());

    guide->ShowAgain();  // the pause menu's "show the guide"
    testing_support::StepSeconds(world, guide->settleSeconds + 0.1);
    EXPECT_TRUE(HandShown());
    FirstDayGuide::SetOffForThisRun(true);  // --no-guide
    world.Step(kDt);
    EXPECT_FALSE(HandShown());
    FirstDayGuide::SetOffForThisRun(false);
}

TEST_F(GuideTest, ADayOfTheBuiltInPlayerLearnsEveryGestureAndTheGuideThenStaysAway) {
    bot::Bot player(world, 3);
    const bool finished = StepUntil(
        [&] {
            player.Tick();
            return GameManager::instance()->gameState == GameState::GameFinished;
        },
        600);
    ASSERT_TRUE(finished);
    for (int i = 0; i < kGuideStepCount; ++i)
        EXPECT_TRUE(guide->Learnt(static_cast<GuideStep>(i))) << FirstDayGuide::KeyOf(static_cast<GuideStep>(i));
    EXPECT_FALSE(HandShown());
}
