// Placing cups on holders, and the serving holder's offer to the waiting customer.
#include "cups/CupHolder.h"

#include "cups/CupController.h"
#include "cups/CupControllerManager.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/Camera.h"
#include "recipes/Recipe.h"

bool CupHolder::TryToPlaceCup(CupController& cupController) {
    if (isOccupied) return false;
    if (cupHolderType == CupHolderType::ServingHolder &&
        (cupController.isServed || cupController.GetCupIngredients().empty()))
        return false;

    // The holder the cup leaves is freed, but only while it still holds this cup.
    if (CupHolder* previous = cupController.currCupHolder.Get())
        if (previous->isOccupied && previous->currentCupController == &cupController) previous->RemoveCup();

    currentCupController = &cupController;
    cupController.transform().SetPosition(transform().position());
    cupController.transform().SetLocalEulerAngles({0, 0, 0});
    isOccupied = true;
    cupController.currCupHolder = this;

    CupControllerManager::instance()->TryToSpawnRandomCup();
    return true;
}

void CupHolder::ShowNeededSize(CupType size) {
    platform::Text* label = sizeLabel.Get();
    if (!label) return;
    const std::string text = CupSizeLabel(size);
    if (text.empty()) {
        label->gameObject().SetActive(false);
        return;
    }
    label->text = text;
    // Turned to the camera when shown: the label stays while the player works in the counter's view.
    if (const platform::Camera* camera = platform::Camera::main()) {
        platform::Transform& t = label->transform();
        t.SetRotation(platform::LookRotation(t.position() - camera->transform().position(), platform::kUp));
    }
    label->gameObject().SetActive(true);
}

void CupHolder::RemoveCup() {
    if (!isOccupied) return;
    isOccupied = false;
    currentCupController.Reset();
}

void CupHolder::Update() {
    CupController* cup = currentCupController.Get();
    if (!cup || !isOccupied || cupHolderType != CupHolderType::ServingHolder || routeIndex == -1 || cup->isServed)
        return;
    const bool served = CupControllerManager::instance()->serveClient(routeIndex, *cup);
    cup->isServed = served;
    if (served) {
        platform::Log::Debug("Did serve the Customer with \n" + cup->GetCupIngredientsToString());
        return;
    }
    // Offered again every frame until someone takes it; the line says so once a second.
    const double now = gameObject().world().time();
    if (now - lastNoClientLog_ >= kNoClientLogInterval) {
        lastNoClientLog_ = now;
        platform::Log::Debug("There is no client to serve");
    }
}
