// Recipe cards and their ingredient rows.
#include "ui/RecipeUI.h"

#include <algorithm>
#include <vector>

#include "recipes/Ingredient.h"
#include "platform/Log.h"
#include "recipes/Recipe.h"
#include "ui/MenuManager.h"
#include "ui/TextFit.h"

namespace {

// Ingredient rows: a gap between two, a smallest name font, and a little room after each name.
constexpr float kRowGap = 8;
constexpr float kSmallestRowFont = 11;
constexpr float kNameEndEm = 0.5f;

float NameWidth(const std::string& name, float fontSize) {
    return EstimatedTextWidth(name, fontSize) + kNameEndEm * fontSize;
}

// Rows side by side from the container's left edge, each as wide as its icon and name need. When
// they do not fit the container, every name gets the same smaller font; at the smallest font the rows
// share the container's width.
void LayOutRows(const std::vector<RecipeIngredientUI*>& rows, const platform::RectTransform& container) {
    struct Row {
        platform::RectTransform* rect;
        platform::Text* name;
        platform::RectTransform* nameRect;
        float nameLeft;  // from the row's left edge to the name's
    };
    std::vector<Row> placed;
    float font = 0;
    for (RecipeIngredientUI* ui : rows) {
        auto* rect = ui->gameObject().GetComponent<platform::RectTransform>();
        if (!rect) continue;
        platform::Text* name = ui->ingredientNameText.Get();
        platform::RectTransform* nameRect = name ? name->rectTransform() : nullptr;
        const float nameLeft = nameRect ? nameRect->screenRect().x - rect->screenRect().x : rect->rect().width;
        placed.push_back({rect, name, nameRect, nameLeft});
        if (name) font = std::max(font, name->fontSize);
    }
    const float available = container.rect().width;
    auto widthAt = [&](float size) {
        float total = kRowGap * static_cast<float>(placed.size() > 0 ? placed.size() - 1 : 0);
        for (const Row& r : placed) total += r.nameLeft + (r.name ? NameWidth(r.name->text, size) : 0);
        return total;
    };
    while (font > kSmallestRowFont && widthAt(font) > available) font = std::max(kSmallestRowFont, font - 1);
    const float total = widthAt(font);
    const float squeeze = total > available && total > 0 ? available / total : 1;

    float x = 0;
    for (const Row& r : placed) {
        const float width = (r.nameLeft + (r.name ? NameWidth(r.name->text, font) : 0)) * squeeze;
        if (r.name) r.name->fontSize = font;
        if (r.nameRect) r.nameRect->SetSizeDelta({std::max(0.f, width - r.nameLeft), r.nameRect->sizeDelta().y});
        r.rect->SetAnchors({0, 0.5f}, {0, 0.5f});
        r.rect->SetPivot({0, 0.5f});
        r.rect->SetSizeDelta({width, r.rect->sizeDelta().y});
        r.rect->SetAnchoredPosition({x, 0});
        x += width + kRowGap * squeeze;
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
        // Texts are single lines: the description breaks at a word onto the second line.
        std::vector<platform::Text*> lines{recipeDescriptionText.Get()};
        if (recipeDescriptionSecondLine) lines.push_back(recipeDescriptionSecondLine.Get());
        FitTextToLines(recipe.description, lines, descriptionFontSize_);
    }
    if (platform::Text* size = cupSizeText.Get()) {
        std::string label = CupSizeLabel(recipe.cupType);
        if (!label.empty()) label[0] = static_cast<char>(label[0] - 'a' + 'A');
        size->text = label;
    }
    if (holder) ingredientsContainer = *holder;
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
    std::vector<RecipeIngredientUI*> rows;
    for (IngredientType type : recipe.requiredIngredientTypes) {
        Ingredient* ingredient = MenuManager::instance()->ingredientOfType(type);
        platform::GameObject* row = world.Instantiate(recipeIngredientTemplate, &container);
        if (auto* ui = row->GetComponent<RecipeIngredientUI>()) {
            ui->Init(ingredient);
            rows.push_back(ui);
        }
    }
    if (const auto* rect = ingredientsContainer->GetComponent<platform::RectTransform>()) LayOutRows(rows, *rect);
}
