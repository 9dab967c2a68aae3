// A drag image: the ingredient picture the player pulls from a shelf button over the counter. It is
// enlarged while held, follows the finger in canvas coordinates and, on release, casts a ray from the
// camera: a machine or a cup (or the milk jug) may take the ingredient, anything else sends the image
// gliding back to its button. Drag images are pooled by the IngredientManager: an inactive one is free.
#pragma once
#include <cstdint>

#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Task.h"
#include "platform/Ui.h"

class Ingredient;
class IngredientManager;

class IngredientController : public platform::Component {
public:
    /// UI units per second of the glide home at a speed factor of 1.
    static constexpr float kGlideUnitsPerSecond = 500;
    /// Local scale while held.
    static constexpr float kHighlightScale = 1.2f;

    float returnToInitPosSpeed = 1;  // speed factor of the glide home
    int32_t level = 0;               // copied from the ingredient at pick-up
    int32_t amount = 0;              // copied from the ingredient at pick-up
    platform::Ref<platform::Image> image;
    int interactableLayerMask = 0;   // layers the drop ray may hit; 0 until set: machine + interactable
    bool isDragging = false;         // moved since the press
    platform::Vector2 initialPosition{0};  // anchored position over the shelf button
    platform::Ref<Ingredient> currIngredient;
    platform::Ref<IngredientManager> ingredientManager;
    platform::Ref<platform::RectTransform> ingredientRectTransform;
    platform::TaskHandle returnHomeTask;

    /// Finds the rectangle (and the image when none was linked); defaults the drop mask.
    void Awake() override;

    /// Pick-up: the shelf button has placed the image over itself and switched it on.
    void Init(Ingredient& ingredient);
    Ingredient* GetCurrentIngerdient() const { return currIngredient.Get(); }
    void SetIngredientManager();

    // The gesture, forwarded by the shelf button that created the image.
    void OnPointerDown(platform::PointerEventData& eventData);
    void OnDrag(platform::PointerEventData& eventData);
    void OnPointerUp(platform::PointerEventData& eventData);

    void HighlightIngredient();
    void DehighlightIngredient();

    /// The ray from the main camera through the release point decides where the ingredient went.
    void HandleDrop(platform::Vector2 screenPosition);
    /// A refused drop says why at `dropPoint` (the world point the ray hit).
    void HandleMachineInteraction(platform::GameObject& machine, platform::Vector3 dropPoint = platform::Vector3(0));
    void HandleInteractableInteraction(platform::GameObject& interactable,
                                       platform::Vector3 dropPoint = platform::Vector3(0));

    /// Glides back to initialPosition at returnToInitPosSpeed x 500 units per second, then ends.
    void ReturnToInitialPosition();
    platform::Task MoveToInitialPosition(platform::Vector2 targetPosition, float duration);
    /// Stops the glide (if any) and switches the image off, which hands it back to the pool.
    void HandleEndProcess();

    std::string TypeName() const override { return "IngredientController"; }
};
