// Progression and rewards: turns each served customer into pay (money decks) and experience,
// levels the player up, counts the day's serves, and swings the shop door at the start of a day
// and once its last customer has come in. Level, experience and day number are saved.
#pragma once
#include <algorithm>
#include <cstdint>
#include <string>

#include "core/GameplayManagerData.h"
#include "core/MonoSingleton.h"
#include "platform/Hook.h"
#include "platform/Math.h"

class Recipe;

class GameplayManager : public MonoSingleton<GameplayManager> {
public:
    static constexpr const char* kClassName = "GameplayManager";

    // Gameplay manager data
    float moneyDeckValue = 1;  // 0.1 to 10: money carried by one deck
    // Tip settings
    float baseTipAmount = 5;
    float minTipMultiplier = 1;  // at streak 0
    float maxTipMultiplier = 2;  // at a full streak
    // XP settings
    float baseXpAmount = 5;
    float minXpMultiplier = 1;
    float maxXpMultiplier = 2;
    // Customer settings
    int32_t maxConsecutiveAmount = 10;  // streak at which both multipliers reach their maximum
    int32_t totalCustomersServed = 0;   // serves rewarded since the scene was loaded; not read
    int32_t consecutivePerfectRecipes = 0;
    // Level progression
    int32_t levelUpXpAmount = 1000;  // experience per level; at least 1
    int32_t currentLevel = 1;        // saved
    int32_t totalXP = 0;             // experience within the current level; saved
    // Day progression
    int32_t clientsPerDay = 10;  // at least 1
    float maxClientsMultiplier = 1.2f;
    float maxiumumClientsPerDay = 1.2f;  // upper limit of the grown customers per day
    int32_t currentDay = 0;              // shown after "Day: "; saved
    int32_t customersServed = 0;         // in this day (since the scene was loaded)
    // Gameplay scene config
    platform::Ref<platform::GameObject> sceneDoor;  // the shop door, rotated in local space
    platform::Vector3 openDoorRotation{0};          // Euler degrees
    platform::Vector3 closeDoorRotation{0};         // Euler degrees
    /// Seconds the door takes to swing.
    static constexpr float kDoorSwingSeconds = 2.0f;

    // ---- calls up to the money decks and the menus, filled by the scene wiring ----
    /// `amount` decks worth `moneyValue` each around `position` (unfilled: a debug line says so).
    platform::Hook<void(platform::Vector3 position, int amount, float moneyValue)> payOut;
    /// Turns the day cursor to the served fraction.
    platform::Hook<void(float percentage)> showServedFraction;
    /// The experience bar, level and day texts.
    platform::Hook<void(float sliderValue, int currentLevel, int playerXP, int maxXPPerLevel, int day)> showXP;

    void Init() override;
    /// First frame: shows level, experience and day.
    void Start() override;

    /// The reward of one serve: `ingredientPercentage` is how well the cup matched (1 is perfect).
    /// Answers the money decks paid out (tip included).
    int32_t CustomerServed(platform::Transform& spawnPosition, float ingredientPercentage, const Recipe& recipe);
    /// The same for a recipe of base price `recipePrice`.
    int32_t CustomerServed(platform::Transform& spawnPosition, float ingredientPercentage, int32_t recipePrice);
    /// The day-progress step: counts the serve and turns the day cursor.
    void CustomerServed();
    /// Adds experience (kept at 0 or more) and turns each full `levelUpXpAmount` into a level, up to
    /// GameplayManagerData::kMaxLevel.
    void AwardXP(int32_t xpAmount);
    /// ((max - min) * clamp(progress, 0, 1) + min) * base, in single precision.
    static float CalculateValueToAdd(float baseAmount, float minMultiplier, float maxMultiplier, float progress);

    void OnStartGame() { ChangeDoorState(true); }
    void ChangeDoorState(bool open);
    void DayFinished() { currentDay = std::min(currentDay + 1, GameplayManagerData::kMaxDay); }

    GameplayManagerData GetGameplayeManagerData() const { return {currentDay, currentLevel, totalXP}; }
    /// Restores level, experience and day, and grows the day's customers with the day number.
    void LoadGameplayManagerData(const GameplayManagerData& data);

    int32_t GetCurrentLevel() const { return currentLevel; }
    int32_t GetCurrentXP() const { return totalXP; }
    float GetTotalXP() const { return static_cast<float>(totalXP); }
    int32_t GetCurrentDayClientsServed() const { return customersServed; }
    /// Feedback has no effect on the game.
    void HandleCustomerFeedback(float /*ingredientPercentage*/) {}

    /// Perfect serves counted since the scene was loaded (for the run report).
    int32_t perfectServes() const { return perfectServes_; }

    std::string TypeName() const override { return kClassName; }

private:
    /// The most level-up events one award sends; the levels before them are passed silently.
    static constexpr int64_t kMaxLevelUpsAnnounced = 10;
    void LevelUp();
    void UpdateUI();
    int32_t perfectServes_ = 0;
    bool warnedNoDoor_ = false;
    int32_t sceneClientsPerDay_ = -1;  // clientsPerDay as the scene gave it, kept at the first load
};
