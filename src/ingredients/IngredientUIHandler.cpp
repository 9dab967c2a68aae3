// A shelf button: stock text, the press that hands out a drag image, and the product flights.
#include "ingredients/IngredientUIHandler.h"

#include <algorithm>

#include "camera/CameraController.h"
#include "recipes/Ingredient.h"
#include "ingredients/IngredientController.h"
#include "ingredients/IngredientManager.h"
#include "ingredients/MovingSprite.h"
#include "ingredients/SpriteObjectPool.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Log.h"

using platform::Ref;
using platform::RectTransform;
using platform::Vector2;
using platform::Vector3;

namespace {

// Runs one shelf button in three roles. It mirrors its ingredient's stock as text whenever the
// manager announces a change; it turns a press into a pooled drag image and forwards the rest of
// the gesture to it; and it flies a finished product's icon from the machine to itself.
// MoveSpriteToPositions picks the route and starts MoveSprite, which adds the product to the stock
// on landing, and that change comes back through the manager to refresh the text. Flights use
// screen coordinates, and this helper reads a UI transform's position as such.
Vector2 ScreenPositionOf(const platform::Transform& t) {
    const Vector3 p = t.position();
    return {p.x, p.y};
}

}  // namespace

std::string IngredientUIHandler::AmountText(int32_t amount) {
    return amount == Ingredient::kUnlimited ? "*" : std::to_string(amount);
}

// Call it once per button: each call subscribes another listener, and the manager does not remove
// listeners. For that reason the listener holds a Ref and checks that the button still exists.
void IngredientUIHandler::Init(Ingredient& ingredient) {
    currentIngredient = &ingredient;
    ingredientType = ingredient.ingredientType;
    if (platform::Image* icon = iconeImage.Get()) icon->sprite = ingredient.ingredientSprite;
    if (platform::Text* name = nameText.Get()) name->text = ingredient.ingredientName;
    const Ref<IngredientUIHandler> self = this;
    IngredientManager::instance()->SubscribeIngredientAmountChange([self] {
        if (IngredientUIHandler* button = self.Get()) button->OnIngredientAmountChange();
    });
    // Subscribing raises no event, so the first text has to be filled in by hand.
    OnIngredientAmountChange();
}

// The event does not say which ingredient changed, so every button runs this on every change and
// simply reads its own record again.
void IngredientUIHandler::OnIngredientAmountChange() {
    const Ingredient* ingredient = currentIngredient.Get();
    if (!ingredient) return;
    ingredientAmount = ingredient->amount;
    if (platform::Text* text = ingredientAmountText.Get()) text->text = AmountText(ingredientAmount);
}

void IngredientUIHandler::ShowName(bool show) {
    if (platform::GameObject* tag = nameTag.Get()) tag->SetActive(show);
}

void IngredientUIHandler::OnPointerDown(platform::PointerEventData& eventData) {
    ShowName(true);
    Ingredient* ingredient = currentIngredient.Get();
    // Zero is tested rather than "below one" because an unlimited ingredient has -1 and must still
    // be draggable. The name tag is already showing by now, so an empty button can still be
    // identified.
    if (!ingredient || ingredient->amount == 0) return;  // nothing left to take
    IngredientController* image =
        IngredientManager::instance()->RequestIngredientControllerAs<IngredientController>(transform().position());
    if (!image) return;
    currentIngredientController = *image;
    image->Init(*ingredient);
    // The picture under the finger looks like the button's icon (the shelf may dress icons its own way).
    if (platform::Image* icon = iconeImage.Get())
        if (platform::Image* picture = image->image.Get()) {
            // Copied after Init so that the button's look, tint included, is the one that stays.
            picture->sprite = icon->sprite;
            picture->color = icon->color;
        }
    image->OnPointerDown(eventData);
}

void IngredientUIHandler::OnDrag(platform::PointerEventData& eventData) {
    // After a press that gave no image the reference is empty, and the drag is ignored.
    if (IngredientController* image = currentIngredientController.Get()) image->OnDrag(eventData);
}

void IngredientUIHandler::OnPointerUp(platform::PointerEventData& eventData) {
    ShowName(false);
    if (IngredientController* image = currentIngredientController.Get()) image->OnPointerUp(eventData);
    // Dropped at release because the pooled image may next serve another button; a stale reference
    // would let this one steer it.
    currentIngredientController = nullptr;
}

void IngredientUIHandler::MoveSpriteToPositions(Vector3 worldStartPosition, MachineType machineType) {
    bool looking = CameraController::instance()->IsCameraLookingAtTheMachine(machineType);
    const MovingSpiteMiddlePosition* found = MenuManager::instance()->GetIngredientUISpriteMiddlePosition(machineType);
    MovingSpiteMiddlePosition marker = found ? *found : MovingSpiteMiddlePosition{machineType, nullptr, nullptr};
    // The route around the screen edge needs both markers: the icon starts at the second one and
    // flies to the first before heading for the shelf.
    if (!looking && (!marker.ingredientMiddleRectTransfrom || !marker.ingredientMiddleRectTransfromSecond)) {
        // Every producing machine should have its marker; without one the icon comes straight from
        // the machine rather than from nowhere.
        platform::Log::Warning("IngredientUIHandler: no screen-edge marker for machine " +
                               std::to_string(static_cast<int>(machineType)) + "; the icon flies from the machine");
        looking = true;
    }

    // This start, the plain world x and y, stands if there is no main camera to project the point.
    Vector2 start{worldStartPosition.x, worldStartPosition.y};
    if (looking) {
        if (platform::Camera* camera = platform::Camera::main()) {
            const Vector3 s = camera->WorldToScreenPoint(worldStartPosition);
            start = {s.x, s.y};
        }
    } else {
        start = ScreenPositionOf(marker.ingredientMiddleRectTransfromSecond->transform());
    }
    const float duration = IngredientManager::instance()->movingSpriteTransitionDuration;

    SpriteObjectPool* pool = IngredientManager::instance()->spriteObjectPool.Get();
    MovingSprite* icon = pool ? pool->GetPooledSprite() : nullptr;
    if (!icon) {
        // No icon to show: the product still reaches the shelf.
        platform::Log::Warning("IngredientUIHandler: no flying-icon pool; the product is added at once");
        // Adds the same single unit that MoveSprite adds on landing. Each product must pass
        // through exactly one of the two places, or the stock would be wrong.
        IngredientManager::instance()->ChangeIngredientAmountByType(ingredientType, 1, true);
        return;
    }
    platform::GameObject& iconObject = icon->gameObject();
    iconObject.SetActive(true);
    iconObject.transform().SetPosition(Vector3(start, 0));
    if (platform::Image* picture = iconObject.GetComponent<platform::Image>()) {
        picture->sprite = iconeImage ? iconeImage->sprite : std::string();
        if (iconeImage) picture->color = iconeImage->color;
    }

    const Vector2 end = ScreenPositionOf(iconeImage ? iconeImage->transform() : transform());
    // The flight runs over many frames and uses both this button and the icon after each wait, so
    // it is anchored to both.
    gameObject().world().scheduler().Start(
        MoveSprite(iconObject.GetComponent<RectTransform>(), start, marker, end, duration, looking)
            .Anchor(this)
            .Anchor(&iconObject));
}

// Flies in one leg when the camera looks at the machine, otherwise in two with a pause at the
// marker. Each leg gets half the duration: with 2 seconds, a direct flight takes about 1 second
// and a detour up to 1 + pause + 1. The arguments are taken by value because the coroutine
// outlives the call that started it.
platform::Task IngredientUIHandler::MoveSprite(Ref<RectTransform> spriteRectTransform, Vector2 startPosition,
                                               MovingSpiteMiddlePosition middleSprite, Vector2 endPosition,
                                               float duration, bool isCameraLookingAtTheMachine) {
    if (!spriteRectTransform) co_return;
    platform::World& world = gameObject().world();
    platform::Transform& icon = spriteRectTransform->transform();
    const float half = duration * 0.5f;
    // Share of a leg covered, from 0 to 1. A zero duration gives 1 and avoids dividing by zero.
    auto ratio = [half](float clock) { return half > 0 ? std::clamp(clock / half, 0.f, 1.f) : 1.f; };

    if (!isCameraLookingAtTheMachine && middleSprite.ingredientMiddleRectTransfrom) {
        const Vector2 m = ScreenPositionOf(middleSprite.ingredientMiddleRectTransfrom->transform());
        float clock = 0;
        // Ends on time or on closeness, whichever comes first; the position is then set exactly to
        // the marker, since the last step may stop short of it.
        while (clock < half && glm::length(Vector3(m, 0) - icon.position()) > kMarkerArrival) {
            icon.SetPosition(Vector3(startPosition + (m - startPosition) * ratio(clock), 0));
            clock += world.deltaTime();
            co_await platform::NextFrame();
        }
        icon.SetPosition(Vector3(m, 0));
        // Tested again here and after the pause, because the marker may have been destroyed while
        // the task was waiting.
        if (middleSprite.ingredientMiddleRectTransfrom)
            middleSprite.ingredientMiddleRectTransfrom->gameObject().SetActive(true);
        co_await platform::WaitForSeconds(kMarkerPause);
        if (middleSprite.ingredientMiddleRectTransfrom)
            middleSprite.ingredientMiddleRectTransfrom->gameObject().SetActive(false);
    }

    // Read back from the icon, so the same code serves both routes: it is the marker after a
    // detour and the original start otherwise.
    const Vector3 from3 = icon.position();
    const Vector2 from{from3.x, from3.y};
    float clock = 0;
    while (clock < half) {
        // From x 200 to 600 with a half of 1 second, a clock of 0.25 puts the icon at 300.
        icon.SetPosition(Vector3(from + (endPosition - from) * ratio(clock), 0));
        clock += world.deltaTime();
        co_await platform::NextFrame();
    }
    icon.SetPosition(Vector3(endPosition, 0));
    // The stock rises on arrival and not at launch, so the number on the button changes as the
    // icon lands.
    IngredientManager::instance()->ChangeIngredientAmountByType(ingredientType, 1, true);
    icon.gameObject().SetActive(false);
}
