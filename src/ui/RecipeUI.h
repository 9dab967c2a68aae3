// A recipe card (the recipe book's cards and the unlocked-recipe pop-up): icon, name, description
// and one row per required ingredient; and the ingredient row itself.
#pragma once
#include <string>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Ui.h"
#include "platform/World.h"

class Recipe;
class Ingredient;

/// One ingredient row of a card: its icon and name.
class RecipeIngredientUI : public platform::Component {
public:
    platform::Ref<platform::Image> iconImage;
    platform::Ref<platform::Text> ingredientNameText;

    /// Shows the ingredient (nothing for a missing one: the row stays blank).
    void Init(const Ingredient* ingredient);
    std::string TypeName() const override { return "RecipeIngredientUI"; }
};

class RecipeUI : public platform::Component {
public:
    platform::Ref<platform::Image> iconImage;
    platform::Ref<platform::Text> recipeNameText;
    platform::Ref<platform::Text> recipeDescriptionText;
    /// Where a long description goes on (optional: without it the description is one line).
    platform::Ref<platform::Text> recipeDescriptionSecondLine;
    platform::Ref<platform::Text> cupSizeText;  // the cup the drink is made in ("Large cup"); optional
    platform::Ref<platform::GameObject> ingredientsContainer;  // parent of the ingredient rows
    platform::Template recipeIngredientTemplate;               // carries a RecipeIngredientUI

    /// Shows `recipe`; with a `holder` the rows go there from now on instead of the own container.
    /// The container's previous rows are destroyed and one row per required ingredient is made; the
    /// rows stand side by side within the container, each as wide as its name needs.
    void Init(const Recipe& recipe, platform::GameObject* holder);
    std::string TypeName() const override { return "RecipeUI"; }

private:
    float descriptionFontSize_ = 0;  // the description's full size, before a long text shrank it
};
