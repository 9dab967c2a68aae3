// The calls that customers make into the progression, the menus and the cup supply, kept in one
// replaceable table. The defaults reach the real managers; tests swap single entries for recorders
// to watch what a customer asked for. The table is reset to the defaults with every new World.
#pragma once
#include <functional>

#include "platform/Transform.h"

class Recipe;

namespace customer_links {

struct Links {
    /// MenuManager.ShowUnlockedRecipePopUp: the card of a recipe met for the first time.
    std::function<void(Recipe& recipe)> showUnlockedRecipePopUp;
    /// GameplayManager.CustomerServed: counts the serve, pays from `spawnPosition`, awards experience.
    std::function<void(platform::Transform& spawnPosition, float ingredientPercentage, const Recipe& recipe)>
        customerServed;
    /// CupControllerManager.TryToSpawnRandomCup: puts a spare cup on the spawn holder.
    std::function<void()> tryToSpawnRandomCup;
};

/// The table in use.
Links& links();
/// The table that reaches the real managers.
Links DefaultLinks();

}  // namespace customer_links
