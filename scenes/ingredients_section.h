// The ingredient catalogue of a scene file (key "ingredients"): read into the scene's IngredientManager.
#pragma once
#include "scenes/SceneContext.h"

class IngredientManager;

/// Creates the "IngredientManager" object from the section "ingredients" (required). The drag-image
/// template ("ingredientControllerTemplate"), its container ("ingredientControllerHolder") and each
/// record's piece template ("ingredientRigidBody") are names that other sections register.
void BuildIngredientsSection(SceneContext& ctx);

/// Reads the section into `manager`: refuses a missing catalogue, unknown types and states, a type
/// given twice, a stock below -1, a liquid without layers, and machine products without a record.
void ReadIngredientCatalogue(SceneContext& ctx, const SceneNode& section, IngredientManager& manager);
