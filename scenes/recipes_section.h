// The recipe catalogue of a scene file (key "recipes"): read into the scene's RecipeManager.
#pragma once
#include "recipes/Recipe.h"
#include "scenes/SceneContext.h"

class RecipeManager;

template <> const std::vector<std::pair<std::string, RecipeType>>& EnumNames<RecipeType>();

/// Creates the "RecipeManager" object from the section "recipes" (required).
void BuildRecipesSection(SceneContext& ctx);

/// Reads the section into `manager`: refuses a missing catalogue, fewer than two recipes, a recipe
/// without ingredients or without a cup, and repeated ids (refused recipes are left out).
void ReadRecipeCatalogue(SceneContext& ctx, const SceneNode& section, RecipeManager& manager);
