// Recipe cards and their ingredient rows.
#include "ui/RecipeUI.h"

#include "ingredients/Ingredient.h"
#include "ingredients/IngredientManager.h"
#include "platform/Log.h"
#include "recipes/Recipe.h"
#include "ui/TextFit.h"

void RecipeIngredientUI::Init(const Ingredient* ingredient) {
    if (!ingredient) return;
    if (iconImage) iconImage->sprite = ingredient->ingredientSprite;
    if (ingredientNameText) ingredientNameText->text = ingredient->ingredientName;
}

void RecipeUI::Init(const Recipe& recipe, platform::GameObject* holder) {
    if (iconImage) iconImage->sprite = recipe.recipeSprite;
    if (recipeNameText) recipeNameText->text = recipe.recipeName;
    if (recipeDescriptionText) {
        // The template's font size is the largest the card uses.
        if (descriptionFontSize_ == 0) descriptionFontSize_ = recipeDescriptionText->fontSize;
        // Texts are single lines: the description breaks at a word onto the second line.
        std::vector<platform::Text*> lines{recipeDescriptionText.Get()};
        if (recipeDescriptionSecondLine) lines.push_back(recipeDescriptionSecondLine.Get());
        FitTextToLines(recipe.description, lines, descriptionFontSize_);
    }
    if (holder) ingredientsContainer = holder;
    if (!ingredientsContainer) return;

    platform::World& world = gameObject().world();
    platform::Transform& container = ingredientsContainer->transform();
    // Destroy is deferred to the end of the frame: detach the old rows now so that the new ones
    // are the container's only children from this moment on.
    const std::vector<platform::Transform*> oldRows = container.children();
    for (platform::Transform* row : oldRows) {
        row->SetParent(nullptr, false);
        row->gameObject().SetActive(false);
        world.Destroy(&row->gameObject());
    }
    if (!recipeIngredientTemplate) {
        if (!recipe.requiredIngredientTypes.empty())
            platform::Log::Warning("RecipeUI \"" + gameObject().name + "\" has no ingredient row template");
        return;
    }
    int index = 0;
    for (IngredientType type : recipe.requiredIngredientTypes) {
        Ingredient* ingredient = IngredientManager::instance()->GetIngredientByType(type);
        platform::GameObject* row = world.Instantiate(recipeIngredientTemplate, &container);
        if (auto* ui = row->GetComponent<RecipeIngredientUI>()) ui->Init(ingredient);
        // Rows side by side from the container's left edge.
        if (auto* rect = row->GetComponent<platform::RectTransform>()) {
            rect->SetAnchors({0, 0.5f}, {0, 0.5f});
            rect->SetPivot({0, 0.5f});
            rect->SetAnchoredPosition({static_cast<float>(index++) * rect->sizeDelta().x, 0});
        }
    }
}
