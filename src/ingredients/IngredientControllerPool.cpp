// The queue pool of drag images.
#include "ingredients/IngredientControllerPool.h"

#include "ingredients/IngredientController.h"
#include "platform/GameObject.h"
#include "platform/Log.h"

// Hands out idle images from the front of a queue and takes them back at its end, so the
// longest-idle one goes out first. A taken image leaves the queue, so the pool holds no record of
// it until ReturnIngredientController puts it back. Return an image once per take: a second return
// would queue it twice and give two takers the same one.
IngredientController* IngredientControllerPool::GetIngredientController() {
    // Images destroyed behind the pool's back are dropped, not handed out.
    while (!ingredientControllerPool.empty() && !ingredientControllerPool.front()) ingredientControllerPool.pop_front();
    if (ingredientControllerPool.empty()) {
        if (!ingredientControllerTemplate) {
            platform::Log::Warning("IngredientControllerPool: no drag-image template");
            return nullptr;
        }
        platform::GameObject* copy = gameObject().world().Instantiate(ingredientControllerTemplate, &transform());
        auto* controller = copy ? copy->GetComponent<IngredientController>() : nullptr;
        if (!controller) {
            platform::Log::Warning("IngredientControllerPool: the template \"" + ingredientControllerTemplate.name +
                                   "\" has no IngredientController");
            if (copy) gameObject().world().Destroy(copy);
            return nullptr;
        }
        copy->SetActive(false);
        // The new copy goes through the queue although it is taken at once: the queue is empty
        // here, so it becomes the front and both cases share the exit below.
        ingredientControllerPool.emplace_back(*controller);
    }
    IngredientController* controller = ingredientControllerPool.front().Get();
    ingredientControllerPool.pop_front();
    controller->gameObject().SetActive(true);
    return controller;
}

void IngredientControllerPool::ReturnIngredientController(IngredientController& controller) {
    controller.gameObject().SetActive(false);
    controller.transform().SetParent(&transform(), true);
    ingredientControllerPool.emplace_back(&controller);
}
