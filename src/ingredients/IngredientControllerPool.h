// A first-in first-out pool of drag images (the shelf uses the IngredientManager's pool instead).
#pragma once
#include <deque>
#include <string>

#include "platform/Object.h"
#include "platform/World.h"

class IngredientController;

class IngredientControllerPool : public platform::Component {
public:
    platform::Template ingredientControllerTemplate;  // one drag image (carries an IngredientController)
    std::deque<platform::Ref<IngredientController>> ingredientControllerPool;

    /// The front image of the queue, switched on (one is made when the queue is empty); nullptr
    /// without a usable template.
    IngredientController* GetIngredientController();
    /// Switches the image off, puts it under the pool and queues it.
    void ReturnIngredientController(IngredientController& controller);

    std::string TypeName() const override { return "IngredientControllerPool"; }
};
