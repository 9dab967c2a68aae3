// A shelf button: one ingredient's icon and stock ("*" when it never runs out). A press with stock
// puts a drag image under the finger and hands it the rest of the gesture. Machine products fly to
// their button as icons (MovingSprite) and add one unit of stock when they land.
#pragma once
#include <cstdint>
#include <string>

#include "core/SharedTypes.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Task.h"
#include "platform/Ui.h"
#include "ui/MenuManager.h"

class Ingredient;
class IngredientController;

class IngredientUIHandler : public platform::Component,
                            public platform::IPointerDownHandler,
                            public platform::IDragHandler,
                            public platform::IPointerUpHandler {
public:
    /// Seconds a product icon waits at a machine's screen-edge marker when the machine is out of view.
    static constexpr float kMarkerPause = 1.0f;
    /// The icon counts as arrived at the marker this close to it (screen pixels).
    static constexpr float kMarkerArrival = 0.1f;

    IngredientType ingredientType = IngredientType::CoffeeBeans;
    platform::Ref<Ingredient> currentIngredient;
    platform::Ref<IngredientController> currentIngredientController;  // the gesture's drag image
    int32_t ingredientAmount = 0;  // the stock last shown
    platform::Ref<platform::Image> iconeImage;
    platform::Ref<platform::Text> ingredientAmountText;
    /// The ingredient's name over the button, shown while the button is pressed (empty stock too:
    /// the player learns what ran out).
    platform::Ref<platform::GameObject> nameTag;
    platform::Ref<platform::Text> nameText;

    /// Shelf set-up: shows the ingredient, listens to stock changes and shows the stock once.
    void Init(Ingredient& ingredient);
    /// Shows the ingredient's current stock: "*" for unlimited, else the plain number.
    void OnIngredientAmountChange();

    void OnPointerDown(platform::PointerEventData& eventData) override;
    void OnDrag(platform::PointerEventData& eventData) override;
    void OnPointerUp(platform::PointerEventData& eventData) override;
    void OnDisable() override { ShowName(false); }
    void ShowName(bool show);

    /// Flies one product icon from a machine (seen: its screen point; unseen: its marker) to this
    /// button; the landing adds one unit of this button's ingredient.
    void MoveSpriteToPositions(platform::Vector3 worldStartPosition, MachineType machineType);
    /// The flight. `middleSprite` is the machine's marker entry (unused when the machine was seen).
    platform::Task MoveSprite(platform::Ref<platform::RectTransform> spriteRectTransform,
                              platform::Vector2 startPosition, MovingSpiteMiddlePosition middleSprite,
                              platform::Vector2 endPosition, float duration, bool isCameraLookingAtTheMachine);

    /// The stock text for a stock value.
    static std::string AmountText(int32_t amount);

    std::string TypeName() const override { return "IngredientUIHandler"; }
};
