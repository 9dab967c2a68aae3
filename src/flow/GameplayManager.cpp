// Pay, experience, levels, the day's count and the door.
#include "flow/GameplayManager.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "flow/DataManager.h"
#include "core/TextResources.h"
#include "core/sdk/TXAnalytics.h"
#include "platform/Audio.h"
#include "platform/Log.h"
#include "recipes/Recipe.h"
#include "tween/CoroutineUtils.h"

void GameplayManager::Init() {
    persistOnSceneLoad = false;
    MonoSingleton<GameplayManager>::Init();
}

void GameplayManager::Start() { UpdateUI(); }

float GameplayManager::CalculateValueToAdd(float baseAmount, float minMultiplier, float maxMultiplier,
                                           float progress) {
    return ((maxMultiplier - minMultiplier) * std::clamp(progress, 0.0f, 1.0f) + minMultiplier) * baseAmount;
}

int32_t GameplayManager::CustomerServed(platform::Transform& spawnPosition, float ingredientPercentage,
                                        const Recipe& recipe) {
    return CustomerServed(spawnPosition, ingredientPercentage, recipe.price);
}

int32_t GameplayManager::CustomerServed(platform::Transform& spawnPosition, float ingredientPercentage,
                                        int32_t recipePrice) {
    const float p = ingredientPercentage;
    totalCustomersServed += 1;
    CustomerServed();

    const int32_t streakBefore = consecutivePerfectRecipes;
    const bool perfect = p == 1.0f;
    consecutivePerfectRecipes = perfect ? streakBefore + 1 : 0;
    if (perfect) perfectServes_ += 1;
    const float streakSpan = static_cast<float>(maxConsecutiveAmount);

    // The tip rewards the streak the player had built before this cup.
    const float tip = perfect ? CalculateValueToAdd(baseTipAmount, minTipMultiplier, maxTipMultiplier,
                                                    static_cast<float>(streakBefore) / streakSpan)
                              : 0.0f;
    const auto decks = static_cast<int32_t>((tip + static_cast<float>(recipePrice) * p) * 0.5f);
    if (payOut.filled())
        payOut(spawnPosition.position(), decks, moneyDeckValue);
    else
        platform::Log::Debug("Reward of " + std::to_string(decks) + " money decks, but the scene has no deck spawner");

    // Experience counts this cup in the streak.
    const float xp = CalculateValueToAdd(baseXpAmount, minXpMultiplier, maxXpMultiplier,
                                         static_cast<float>(consecutivePerfectRecipes) / streakSpan);
    AwardXP(static_cast<int32_t>(std::ceil(xp)));

    // Saved at every serve (about 2 KB), so that a game killed while paused loses at most the serve
    // in progress; the save holds this serve's pay although its decks are still flying.
    if (DataManager* data = platform::World::Current().FindObjectOfType<DataManager>()) data->Save();
    return decks;
}

void GameplayManager::CustomerServed() {
    assert(clientsPerDay >= 1 && "clientsPerDay must be at least 1");
    customersServed += 1;
    showServedFraction(static_cast<float>(customersServed) / static_cast<float>(clientsPerDay));
}

void GameplayManager::AwardXP(int32_t xpAmount) {
    assert(levelUpXpAmount >= 1 && "levelUpXpAmount must be at least 1");
    // Widened, so that no award and no saved experience can overflow; levels stop at the cap.
    const int64_t perLevel = std::max(levelUpXpAmount, 1);
    const int64_t xp = std::max<int64_t>(int64_t{totalXP} + xpAmount, 0);
    const int64_t room = GameplayManagerData::kMaxLevel - std::min(currentLevel, GameplayManagerData::kMaxLevel);
    const int64_t levels = std::min(xp / perLevel, room);
    // At the top level the bar stays full rather than counting on.
    totalXP = static_cast<int32_t>(std::min(xp - levels * perLevel, perLevel - 1));
    // A jump of many levels at once (experience saved under a larger levelUpXpAmount) announces
    // only its last levels, so one award never floods the analytics queue.
    const int64_t silent = std::max<int64_t>(levels - kMaxLevelUpsAnnounced, 0);
    currentLevel += static_cast<int32_t>(silent);
    for (int64_t i = silent; i < levels; ++i) LevelUp();
    UpdateUI();
}

void GameplayManager::LevelUp() {
    currentLevel += 1;
    platform::Audio::instance().PlayFlat(platform::Cue::LevelUp);
    UpdateUI();
    platform::Log::Debug("Level up: level " + std::to_string(currentLevel));
    TXAnalytics::NewDesignEvent(TextResources::EVENT_ID_EXPERIENCE, static_cast<float>(currentLevel));
}

void GameplayManager::UpdateUI() {
    showXP(static_cast<float>(totalXP) / static_cast<float>(levelUpXpAmount), currentLevel, totalXP,
           levelUpXpAmount, currentDay);
}

void GameplayManager::LoadGameplayManagerData(const GameplayManagerData& data) {
    // The save's values were checked when it was read; these bounds keep any other caller safe.
    currentDay = std::clamp(data.currentDay, 0, GameplayManagerData::kMaxDay);
    currentLevel = std::clamp(data.currentLevel, 1, GameplayManagerData::kMaxLevel);
    totalXP = std::max(data.totalXP, 0);
    // Growth starts from the scene's value, also when a scene loads a record twice.
    if (sceneClientsPerDay_ < 0) sceneClientsPerDay_ = clientsPerDay;
    const float grown =
        maxClientsMultiplier * static_cast<float>(currentDay) + static_cast<float>(sceneClientsPerDay_);
    // Past the limit the scene's own value stays (it is not raised to the limit).
    clientsPerDay = sceneClientsPerDay_;
    if (grown != 0.0f && grown <= maxiumumClientsPerDay) clientsPerDay = static_cast<int32_t>(std::floor(grown));
    // Experience of a level or more (saved before levelUpXpAmount was lowered) becomes levels, as an
    // award makes them; AwardXP refreshes the displays.
    AwardXP(0);
}

void GameplayManager::ChangeDoorState(bool open) {
    platform::GameObject* door = sceneDoor.Get();
    if (!door) {
        if (!warnedNoDoor_) platform::Log::Warning("GameplayManager: the scene has no door (sceneDoor); it stays as it is.");
        warnedNoDoor_ = true;
        return;
    }
    const platform::Quaternion target = platform::Euler(open ? openDoorRotation : closeDoorRotation);
    CoroutineUtils::instance()->RotateTransformToTargetRotation(door->transform(), target, kDoorSwingSeconds, true);
}
