// The base of everything an ingredient can be dropped on in the play area (cups, the milk jug): the
// kind of target, the four add operations each target implements, and the teglla visual, a mesh
// whose second material shows the added ingredient's texture for a moment.
#pragma once
#include "core/SharedTypes.h"
#include "platform/GameObject.h"
#include "platform/Render.h"
#include "platform/Task.h"

class Ingredient;

class InteractableController : public platform::Component {
public:
    InteractableType interactableType = InteractableType::None;
    platform::Ref<platform::MeshRenderer> tegllaMesh;  // may be absent; material 1 gets the texture
    platform::Ref<platform::GameObject> tegllaHolder;  // may be absent; shown and hidden as the visual

    virtual void AddIngredient(Ingredient& ingredient) = 0;
    virtual void AddSolidIngredient(Ingredient& ingredient, float animDuration) = 0;
    virtual void AddPowderIngredient(Ingredient& ingredient, float animDuration) = 0;
    virtual void AddLiquidIngredient(Ingredient& ingredient, float animationDuration) = 0;

    /// Shows the teglla visual, first dressing it with the ingredient's texture when one is given.
    void ActivateTeglla(const Ingredient* currentIngredient);
    /// Hides the visual `delay` seconds from now (a task of the global scheduler).
    void DeactiveTeglla(float delay);
    /// The hide itself: wait, then hide the holder if it is still there.
    platform::Task DeactiveTegllaWithDelay(float delay);

};
