// The default links of the customers to the progression, the menus and the cup supply.
#include "customers/CustomerLinks.h"

#include "flow/GameplayManager.h"
#include "cups/CupControllerManager.h"
#include "core/LinkTable.h"
#include "platform/World.h"
#include "recipes/Recipe.h"
#include "ui/MenuManager.h"

namespace customer_links {
Links& links() { return LinkTable<Links, &DefaultLinks>(); }

Links DefaultLinks() {
    Links l;
    l.showUnlockedRecipePopUp = [](Recipe& recipe) { MenuManager::instance()->ShowUnlockedRecipePopUp(recipe); };
    l.customerServed = [](platform::Transform& spawnPosition, float percentage, const Recipe& recipe) {
        GameplayManager::instance()->CustomerServed(spawnPosition, percentage, recipe);
    };
    l.tryToSpawnRandomCup = [] { CupControllerManager::instance()->TryToSpawnRandomCup(); };
    return l;
}

}  // namespace customer_links
