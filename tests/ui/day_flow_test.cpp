// A day of the authored play scene driven through the interface: Play starts it, serves end it, the
// finished panel shows, and Next reloads the scene and starts the next day at once with every coin
// of the day, including the decks still in the air, on the balance.
#include <gtest/gtest.h>

#include "flow/GameManager.h"
#include "flow/GameplayManager.h"
#include "core/TextResources.h"
#include "economy/MoneyBunchManager.h"
#include "economy/MoneyManager.h"
#include "scenes/PlayScene.h"
#include "support/support.h"
#include "ui/MenuManager.h"

namespace {

using platform::GameObject;
using platform::World;

constexpr float kFrame = 1.0f / 60.0f;

class DayFlowTest : public testing::Test {
protected:
    void SetUp() override {
        RegisterGameScenes(world, DefaultScenesDir());
        world.LoadScene(1);
        testing_support::StepFrames(world, 3, kFrame);
    }
    // Presses and releases the pointer on a button of the interface, as a player's tap.
    void Tap(const std::string& buttonName, const std::string& panelName) {
        GameObject* panel = world.FindObject(panelName);
        ASSERT_NE(panel, nullptr) << panelName << " is not showing";
        platform::Transform* button = panel->transform().Find(buttonName);
        ASSERT_NE(button, nullptr) << buttonName;
        const platform::Vector2 at = button->gameObject().GetComponent<platform::RectTransform>()->screenRect().center();
        world.input().QueueDown(at);
        world.Step(kFrame);
        world.input().QueueUp(at);
        world.Step(kFrame);
    }

    testing_support::TempDir dir;
    World world{3, dir.path()};
};

TEST_F(DayFlowTest, ServesEndTheDayAndNextStartsTheNextOneWithTheMoneyKept) {
    MenuManager* menu = MenuManager::instance();
    ASSERT_TRUE(menu->menuPanel->activeSelf());
    Tap("PlayButton", "MenuPanel");
    ASSERT_EQ(GameManager::instance()->gameState, GameState::Started);
    EXPECT_TRUE(menu->gamePlayPanel->activeSelf());

    GameplayManager* gameplay = GameplayManager::instance();
    const int level = world.settings().GetInt(TextResources::KEY_GAME_LEVEL, 1);
    GameObject* holder = world.CreateObject("TestServingPoint");
    holder->transform().SetPosition({0, 1.0f, 0.7f});
    for (int i = 0; i < gameplay->clientsPerDay; ++i) {
        gameplay->CustomerServed(holder->transform(), 1.0f, 10);
        testing_support::StepSeconds(world, 0.4, kFrame);
    }
    EXPECT_FALSE(menu->gameFinishedPanel->activeSelf());
    testing_support::StepSeconds(world, 1.7, kFrame);
    ASSERT_TRUE(menu->gameFinishedPanel->activeSelf());
    EXPECT_EQ(gameplay->currentDay, 1);
    EXPECT_EQ(world.settings().GetInt(TextResources::KEY_GAME_LEVEL), level + 1);

    // Next at once: the last serves' decks are still on their way.
    bool deckInFlight = false;
    for (const MoneyDeckModel& d : MoneyBunchManager::instance()->spawnedDecks)
        deckInFlight = deckInFlight || d.moneyDeckController->IsCarryingMoney();
    EXPECT_TRUE(deckInFlight);
    const float balanceShown = MoneyManager::instance()->currentMoney;
    const platform::Ref<MenuManager> oldMenu = *menu;
    // A customer's first order may have brought up a recipe card over the panels: the player
    // closes it first.
    if (menu->popUpRecipeUIHolder->activeSelf()) Tap("CloseButton", "UnlockedRecipePopUp");
    ASSERT_FALSE(menu->popUpIsOn);
    Tap("NextButton", "GameFinishedPanel");
    testing_support::StepFrames(world, 3, kFrame);

    MenuManager* next = MenuManager::instance();
    EXPECT_FALSE(oldMenu);  // the old scene is gone, this is the new one
    EXPECT_EQ(GameManager::instance()->gameState, GameState::Started);
    EXPECT_TRUE(next->gamePlayPanel->activeSelf());
    EXPECT_FALSE(next->menuPanel->activeSelf());
    EXPECT_EQ(next->dayText->text, "Day: 1");
    // Ten perfect serves of a price-10 drink pay 7 to 10 decks each; every one of them was credited.
    EXPECT_GT(MoneyManager::instance()->currentMoney, balanceShown);
    EXPECT_GE(MoneyManager::instance()->currentMoney, 10 * 7 * 0.5f);
}

}  // namespace
