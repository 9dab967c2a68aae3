// Pay, experience, levels, the day's count and the door.
#include "core/GameplayManager.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "core/CoreLinks.h"
#include "core/TextResources.h"
#include "core/sdk/TXAnalytics.h"
#include "platform/Log.h"
#include "recipes/Recipe.h"
#include "tween/CoroutineUtils.h"

// Turns each served cup into money, experience and levels, counts the day's customers and swings
// the door. A cup enters through CustomerServed, which updates the streak, pays through core_links
// and passes the experience to AwardXP; that may call LevelUp, and UpdateUI then shows the result.
// LoadGameplayManagerData restores saved progress and derives the day's customer target from it.
void GameplayManager::Init() {
    // The base Awake reads this flag right after Init returns, so it has to be cleared here for
    // the object to stay bound to its scene.
    persistOnSceneLoad = false;
    MonoSingleton<GameplayManager>::Init();
}

void GameplayManager::Start() { UpdateUI(); }

float GameplayManager::CalculateValueToAdd(float baseAmount, float minMultiplier, float maxMultiplier,
                                           float progress) {
    // Linear between the two multipliers, with progress held to 0..1. With base 10, multipliers 1
    // and 2 and progress 0.5 the result is 15; any progress past 1 gives 20.
    return ((maxMultiplier - minMultiplier) * std::clamp(progress, 0.0f, 1.0f) + minMultiplier) * baseAmount;
}

void GameplayManager::CustomerServed(platform::Transform& spawnPosition, float ingredientPercentage,
                                     const Recipe& recipe) {
    CustomerServed(spawnPosition, ingredientPercentage, recipe.price);
}

void GameplayManager::CustomerServed(platform::Transform& spawnPosition, float ingredientPercentage,
                                     int32_t recipePrice) {
    const float p = ingredientPercentage;
    totalCustomersServed += 1;
    CustomerServed();

    const int32_t streakBefore = consecutivePerfectRecipes;
    // Only an exact 1 counts as perfect; a cup at 0.99 earns no tip and resets the streak to 0.
    const bool perfect = p == 1.0f;
    consecutivePerfectRecipes = perfect ? streakBefore + 1 : 0;
    if (perfect) perfectServes_ += 1;
    const float streakSpan = static_cast<float>(maxConsecutiveAmount);

    // The tip rewards the streak the player had built before this cup.
    const float tip = perfect ? CalculateValueToAdd(baseTipAmount, minTipMultiplier, maxTipMultiplier,
                                                    static_cast<float>(streakBefore) / streakSpan)
                              : 0.0f;
    // Half of tip plus scaled price, with the fraction dropped: a price of 25 at 1.0 with a tip of
    // 6 gives 15.5, so 15.
    const auto decks = static_cast<int32_t>((tip + static_cast<float>(recipePrice) * p) * 0.5f);
    core_links::InitMoneyBunch(spawnPosition.position(), decks, moneyDeckValue);

    // Experience counts this cup in the streak.
    const float xp = CalculateValueToAdd(baseXpAmount, minXpMultiplier, maxXpMultiplier,
                                         static_cast<float>(consecutivePerfectRecipes) / streakSpan);
    // Rounded up, so 10.2 awards 11.
    AwardXP(static_cast<int32_t>(std::ceil(xp)));
}

void GameplayManager::CustomerServed() {
    assert(clientsPerDay >= 1 && "clientsPerDay must be at least 1");
    customersServed += 1;
    core_links::UpdateCustomerUI(static_cast<float>(customersServed) / static_cast<float>(clientsPerDay));
}

void GameplayManager::AwardXP(int32_t xpAmount) {
    assert(levelUpXpAmount >= 1 && "levelUpXpAmount must be at least 1");
    totalXP += xpAmount;
    if (totalXP >= levelUpXpAmount) {
        const int32_t levels = totalXP / levelUpXpAmount;
        // The remainder is stored before the loop because each LevelUp redraws the bar from
        // totalXP. With 250 points and a threshold of 100, two levels are gained and 50 points
        // stay.
        totalXP = totalXP % levelUpXpAmount;
        for (int32_t i = 0; i < levels; ++i) LevelUp();
    }
    UpdateUI();
}

void GameplayManager::LevelUp() {
    currentLevel += 1;
    UpdateUI();
    platform::Log::Debug("Level up: level " + std::to_string(currentLevel));
    TXAnalytics::NewDesignEvent(TextResources::EVENT_ID_EXPERIENCE, static_cast<float>(currentLevel));
}

void GameplayManager::UpdateUI() {
    core_links::UpdateXPUI(static_cast<float>(totalXP) / static_cast<float>(levelUpXpAmount), currentLevel, totalXP,
                           levelUpXpAmount, currentDay);
}

void GameplayManager::LoadGameplayManagerData(const GameplayManagerData& data) {
    currentDay = data.currentDay;
    currentLevel = data.currentLevel;
    totalXP = data.totalXP;
    // Growth starts from the scene's value, also when a scene loads a record twice.
    if (sceneClientsPerDay_ < 0) sceneClientsPerDay_ = clientsPerDay;
    // A scene value of 10 with a multiplier of 1.5 on day 3 gives 14.5, which is floored to 14
    // below.
    const float grown =
        maxClientsMultiplier * static_cast<float>(currentDay) + static_cast<float>(sceneClientsPerDay_);
    // Past the limit the scene's own value stays (it is not raised to the limit).
    clientsPerDay = sceneClientsPerDay_;
    if (grown != 0.0f && grown <= maxiumumClientsPerDay) clientsPerDay = static_cast<int32_t>(std::floor(grown));
    UpdateUI();
}

void GameplayManager::ChangeDoorState(bool open) {
    platform::GameObject* door = sceneDoor.Get();
    if (!door) {
        // Warns once per instance, however often the door is asked to move.
        if (!warnedNoDoor_) platform::Log::Warning("GameplayManager: the scene has no door (sceneDoor); it stays as it is.");
        warnedNoDoor_ = true;
        return;
    }
    const platform::Quaternion target = platform::Euler(open ? openDoorRotation : closeDoorRotation);
    CoroutineUtils::instance()->RotateTransformToTargetRotation(door->transform(), target, kDoorSwingSeconds, true);
}
