// One customer's order for one visit: the recipe it wants, and whether a cup was put out for it.
#pragma once
#include "platform/Object.h"
#include "recipes/Recipe.h"

struct CustomerOrder {
    platform::Ref<Recipe> recipe;      // the catalogue's own record
    bool didSpawnCupForOrder = false;  // a cup of this order's kind was put out for it

    ::Recipe* GetRecipe() const { return recipe.Get(); }
    void SetRecipe(::Recipe* r) { recipe = r ? platform::Ref<::Recipe>(*r) : nullptr; }
    bool DidSpawnCupForOrder() const { return didSpawnCupForOrder; }
    void SetDidSpawnCupForOrder(bool spawned) { didSpawnCupForOrder = spawned; }
};
