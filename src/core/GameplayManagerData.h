// The saved progress of the player: day number, experience level and experience within it.
#pragma once
#include <cstdint>

struct GameplayManagerData {
    /// The largest day number and level a game may reach (and a save may hold); far beyond any
    /// real play, and small enough that no sum of them overflows.
    static constexpr int32_t kMaxDay = 100000;
    static constexpr int32_t kMaxLevel = 100000;

    int32_t currentDay = 0;
    int32_t currentLevel = 1;
    int32_t totalXP = 0;

    bool operator==(const GameplayManagerData&) const = default;
};
