// A whole day in the authored scenes: the start-up scene hands over to the play scene, the day is
// started, serves pay and end it, and Next saves and starts the next day at once.
#include <gtest/gtest.h>

#include "flow/DataManager.h"
#include "flow/GameManager.h"
#include "flow/GameplayManager.h"
#include "core/TextResources.h"
#include "core/save/SaveFileStore.h"
#include "economy/MoneyManager.h"
#include "recipes/RecipeManager.h"
#include "scenes/PlayScene.h"
#include "support/support.h"

using namespace platform;
using testing_support::StepSeconds;
using testing_support::TempDir;

TEST(PlayDay, ServesEndTheDayAndNextStartsTheFollowingOneAtOnce) {
    TempDir dir;
    World world(3, dir.path());
    RegisterGameScenes(world, DefaultScenesDir());
    world.LoadScene(0);
    StepSeconds(world, 1.0);
    ASSERT_EQ(world.activeSceneIndex(), 1);
    GameManager* flow = GameManager::instance();
    ASSERT_EQ(flow->gameState, GameState::NotStarted);
    ASSERT_TRUE(DataManager::instance()->loaded);  // the money manager's first frame read the save

    flow->StartGame();
    GameplayManager* gameplay = GameplayManager::instance();
    const Recipe& recipe = RecipeManager::instance()->recipes.at(1);
    GameObject* holder = world.CreateObject("Test holder");
    const int clients = gameplay->clientsPerDay;
    // Every cup perfect: the tip grows with the streak before each serve.
    float expectedPay = 0;
    for (int i = 0; i < clients; ++i) {
        const float tip = GameplayManager::CalculateValueToAdd(gameplay->baseTipAmount, gameplay->minTipMultiplier,
                                                               gameplay->maxTipMultiplier,
                                                               static_cast<float>(i) / gameplay->maxConsecutiveAmount);
        const int decks = static_cast<int>((tip + static_cast<float>(recipe.price)) * 0.5f);
        expectedPay += static_cast<float>(decks) * gameplay->moneyDeckValue * MoneyManager::instance()->incomeMultiplier;
    }
    for (int i = 0; i < clients; ++i) {
        gameplay->CustomerServed(holder->transform(), 1.0f, recipe);
        StepSeconds(world, 0.1);
    }
    EXPECT_EQ(gameplay->customersServed, clients);
    EXPECT_GT(gameplay->totalXP, 0);
    StepSeconds(world, 3.0);  // decks land; the day ends two seconds after the last serve
    ASSERT_EQ(flow->gameState, GameState::GameFinished);
    EXPECT_EQ(gameplay->currentDay, 1);
    EXPECT_EQ(world.settings().GetInt(TextResources::KEY_GAME_LEVEL, 0), 2);
    EXPECT_GT(MoneyManager::instance()->currentMoney, 0.0f);

    // Next while decks may still fly: they are paid before the reload, so nothing is lost.
    flow->PlayNextLevel();
    StepSeconds(world, 0.1);
    GameManager* next = GameManager::instance();
    EXPECT_EQ(next->currentLevel, 2);
    EXPECT_EQ(next->gameState, GameState::Started);
    EXPECT_EQ(GameplayManager::instance()->currentDay, 1);
    EXPECT_NEAR(MoneyManager::instance()->currentMoney, expectedPay, 1e-3);

    save::LoadReport saved = save::SaveFileStore(dir.File("loc_gd_v2.dat")).Load();
    ASSERT_TRUE(saved.data);
    EXPECT_NEAR(saved.data->money, expectedPay, 1e-3);
    ASSERT_TRUE(saved.data->gameplayManagerData);
    EXPECT_EQ(saved.data->gameplayManagerData->currentDay, 1);
}
