// Save contents used by the save and codec tests: a first launch and a game in progress.
#pragma once
#include <bit>
#include <cstdint>
#include <limits>

#include "core/GameData.h"

namespace save_samples {

/// What the first start writes: 8 catalogue recipes (two known), 7 ingredients, nothing bought.
inline GameData FirstLaunch() {
    GameData d;
    d.recipData.emplace();
    for (int32_t id = 0; id < 8; ++id) d.recipData->push_back({id, id < 2, false});
    d.ingredientData.emplace();
    for (int32_t t = 0; t < 7; ++t) {
        d.ingredientData->push_back({static_cast<IngredientType>(t), t == 0 ? -1 : 5});
    }
    d.customerManagerData = CustomerManagerData{};
    d.gameplayManagerData = GameplayManagerData{};
    return d;
}

/// A few days in: money earned, recipes unlocked and introduced, stock used, one line bought.
inline GameData MidGame() {
    GameData d = FirstLaunch();
    d.money = 123.5f;
    for (auto& r : *d.recipData) {
        r.isUnlocked = r.recipeID < 5;
        r.ReciepTutorialFinished = r.recipeID < 4;
    }
    (*d.ingredientData)[1].ingredientAmount = 0;
    (*d.ingredientData)[2].ingredientAmount = 17;
    d.ingredientData->pop_back();  // an ingredient the catalogue no longer has
    d.customerManagerData = CustomerManagerData{true, false};
    d.gameplayManagerData = GameplayManagerData{6, 3, 420};
    return d;
}

/// The edges of every number type: the largest money, a NaN multiplier, negative infinity as
/// experience, and the extreme ids and counts.
inline GameData ExtremeValues() {
    using I = std::numeric_limits<int32_t>;
    GameData d = MidGame();
    d.money = std::numeric_limits<float>::max();
    d.moneyMultiplier = std::numeric_limits<float>::quiet_NaN();
    d.currentGameExperience = -std::numeric_limits<float>::infinity();
    d.currentUpgradeSteps = I::min();
    (*d.recipData)[0].recipeID = I::min();
    (*d.recipData)[1].recipeID = I::max();
    (*d.ingredientData)[0] = {static_cast<IngredientType>(I::min()), I::min()};
    d.gameplayManagerData = GameplayManagerData{I::max(), -1, I::min()};
    return d;
}

inline uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

/// Equal member by member, floats by their bits (so NaN equals the same NaN).
inline bool SameBits(const GameData& a, const GameData& b) {
    GameData x = a, y = b;
    if (Bits(x.money) != Bits(y.money) || Bits(x.moneyMultiplier) != Bits(y.moneyMultiplier) ||
        Bits(x.currentGameExperience) != Bits(y.currentGameExperience))
        return false;
    x.money = y.money = x.moneyMultiplier = y.moneyMultiplier = x.currentGameExperience = y.currentGameExperience = 0;
    return x == y;
}

}  // namespace save_samples
