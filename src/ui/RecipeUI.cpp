// Recipe cards and their ingredient rows.
#include "ui/RecipeUI.h"

#include <algorithm>

#include "ingredients/Ingredient.h"
#include "ingredients/IngredientManager.h"
#include "platform/Log.h"
#include "recipes/Recipe.h"

namespace {

// DejaVu Sans averages a little over half an em per character.
constexpr float kEmPerCharacter = 0.55f;

float CharactersThatFit(const platform::Text& text, float fontSize) {
    const platform::RectTransform* rect = text.rectTransform();
    return rect ? rect->rect().width / (kEmPerCharacter * fontSize) : 1e9f;
}

// Texts are single lines: the description breaks at a word onto the second line, and a text too long
// for both gets a smaller font.
void ShowInTwoLines(const std::string& full, platform::Text& first, platform::Text* second, float preferredSize) {
    float size = preferredSize;
    for (;;) {
        const size_t fit = static_cast<size_t>(CharactersThatFit(first, size));
        size_t cut = full.size();
        if (second && full.size() > fit) {
            cut = full.rfind(' ', fit);
            if (cut == std::string::npos || cut == 0) cut = std::min(fit, full.size());
        }
        const std::string head = full.substr(0, cut);
        const std::string tail = cut < full.size() ? full.substr(full[cut] == ' ' ? cut + 1 : cut) : "";
        const bool fits = head.size() <= fit && (!second || tail.size() <= static_cast<size_t>(CharactersThatFit(*second, size)));
        if (fits || size <= 11) {
            first.text = second ? head : full;
            first.fontSize = size;
            if (second) {
                second->text = tail;
                second->fontSize = size;
            }
            return;
        }
        size -= 1;
    }
}

}  // namespace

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
        ShowInTwoLines(recipe.description, *recipeDescriptionText, recipeDescriptionSecondLine.Get(),
                       descriptionFontSize_);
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
