// Building the shelf.
#include "ingredients/IngredientInitializationScript.h"

#include <vector>

#include "ingredients/IngredientManager.h"
#include "ingredients/IngredientUIHandler.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Ui.h"

// Builds the shelf in two passes. The first makes a button per catalogue record, gives it its
// ingredient and its look, and registers it with the manager; the second lays the buttons out,
// which has to wait because the scale and the left edge depend on the width of the whole row.
void IngredientInitializationScript::InitializeIngredientUIIcons() {
    platform::GameObject* holder = ingredientUIHandlerHolder.Get();
    if (!holder || !ingredientUIHandlerTemplate) {
        platform::Log::Warning("IngredientInitializationScript: no shelf container or button template; no shelf is built");
        return;
    }
    IngredientManager* manager = IngredientManager::instance();
    platform::World& world = gameObject().world();
    std::vector<platform::RectTransform*> row;
    for (Ingredient& ingredient : manager->GetIngredients()) {
        platform::GameObject* copy = world.Instantiate(ingredientUIHandlerTemplate, &holder->transform());
        auto* button = copy ? copy->GetComponent<IngredientUIHandler>() : nullptr;
        if (!button) {
            platform::Log::Warning("IngredientInitializationScript: the button template \"" +
                                   ingredientUIHandlerTemplate.name + "\" has no IngredientUIHandler");
            if (copy) world.Destroy(copy);
            // Every record uses the same template, so the next ones would fail in the same way;
            // stopping here logs one warning instead of one per ingredient.
            return;
        }
        // Must come before the looks: Init writes the catalogue sprite to the icon and would
        // overwrite a look applied earlier.
        button->Init(ingredient);
        for (const IngredientIconLook& look : iconLooks) {
            if (look.ingredientType != ingredient.ingredientType) continue;
            if (platform::Image* icon = button->iconeImage.Get()) {
                if (!look.sprite.empty()) icon->sprite = look.sprite;
                icon->color = look.color;
            }
            // The first look listed for a type wins; later duplicates are ignored.
            break;
        }
        manager->AddIngredientUIHandler(button);
        if (auto* rect = copy->GetComponent<platform::RectTransform>()) row.push_back(rect);
    }
    // The row, centred on the container's middle; a catalogue too long for the container is shrunk
    // to fit rather than cut off at the screen's edges.
    float width = 0;
    for (const platform::RectTransform* rect : row) width += rect->sizeDelta().x;
    // There is one gap fewer than there are buttons. The empty test matters because size() is
    // unsigned and 0 - 1 would wrap to a huge number.
    if (!row.empty()) width += buttonSpacing * static_cast<float>(row.size() - 1);
    const platform::RectTransform* container = holder->GetComponent<platform::RectTransform>();
    const float room = container ? container->rect().width : 0.f;
    // Ten buttons of 100 with gaps of 6 need 1054; in a room of 527 fit is 0.5, so the row starts
    // at -263.5 and the second button's left edge is at -263.5 + 50 + 3 = -210.5. An unknown room
    // (0) leaves the size alone.
    const float fit = room > 0 && width > room ? room / width : 1.f;
    float x = -width * fit * 0.5f;
    for (platform::RectTransform* rect : row) {
        const float w = rect->sizeDelta().x * fit;
        rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        // x is the button's left edge, while the anchored position places its pivot, hence the
        // shift by the pivot's share of the scaled width.
        rect->SetAnchoredPosition({x + w * rect->pivot().x, 0});
        rect->transform().SetLocalScale(platform::Vector3(fit, fit, 1));
        x += w + buttonSpacing * fit;
    }
}
