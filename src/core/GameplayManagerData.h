// The saved progress of the player: day number, experience level and experience within it.
#pragma once
#include <cstdint>

struct GameplayManagerData {
    int32_t currentDay = 0;
    int32_t currentLevel = 1;
    int32_t totalXP = 0;

    bool operator==(const GameplayManagerData&) const = default;
};
