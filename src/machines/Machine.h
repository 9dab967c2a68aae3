// The base of the processing machines: which ingredients a machine takes, the physical pieces that
// fall into it when one is dropped on it, the stream shown while they fall, the working and idle looks
// of its 3D button, and the two ways the game talks to a machine (a drop and a button press).
#pragma once
#include <string>
#include <vector>

#include "core/SharedTypes.h"
#include "recipes/Ingredient.h"
#include "machines/MachineButton.h"
#include "platform/GameObject.h"
#include "platform/Hook.h"
#include "platform/Render.h"
#include "platform/Task.h"


namespace machine_detail {
inline Ingredient* ToIngredient(Ingredient* i) { return i; }
inline Ingredient* ToIngredient(Ingredient& i) { return &i; }
inline Ingredient* ToIngredient(const platform::Ref<Ingredient>& i) { return i.Get(); }
}  // namespace machine_detail

class Machine : public platform::Component {
public:
    MachineType machineType = MachineType::None;
    platform::Ref<platform::GameObject> spawnTransform;  // where pieces appear (world point)
    platform::Ref<platform::MeshRenderer> tegllaMesh;    // the stream, may be absent; material 1 shows the texture
    platform::Ref<platform::GameObject> objectsHolder;   // parent of every batch
    bool isSpawning = false;
    float spawnDuration = 5;  // one batch is spread over this long
    std::vector<IngredientType> interactableIngredientsType;
    platform::Ref<Ingredient> currentIngredient;  // the last accepted ingredient
    platform::Ref<platform::GameObject> currentObjectHolder;
    bool changeButtonColor = true;
    bool changeButtonPosition = false;
    bool changeButtonRotation = false;
    platform::Color enabledColor{1, 0.35f, 0.3f, 1};
    platform::Color disableColor{0.35f, 0.85f, 0.45f, 1};
    platform::Vector3 enabledRotation{0}, disabledRotation{0};  // Euler degrees, local
    platform::Vector3 enabledPosition{0}, disabledPosition{0};  // local
    float buttonTransitionDuration = 0.2f;
    platform::Ref<MachineButton> currentButton;  // the button last pressed on this machine
    /// A product is ready: what `ingredient` becomes in a machine of `machineType`, to be flown to the
    /// shelf from `worldStart`.
    platform::Hook<void(const Ingredient& ingredient, MachineType machineType, platform::Vector3 worldStart)>
        productReady;

    void Start() override { MachineStart(); }

    /// A drag image dropped on the machine: anything whose GetCurrentIngerdient() gives the carried
    /// ingredient. didInterect tells whether the machine took it.
    template <class DragImage>
    void HandleInteraction(DragImage& ingredientController, bool& didInterect) {
        Ingredient* ingredient = machine_detail::ToIngredient(ingredientController.GetCurrentIngerdient());
        didInterect = false;
        if (ingredient) HandleInteraction(*ingredient, didInterect);
    }
    /// The drop of one ingredient: the machine decides whether it takes it and starts its process.
    virtual void HandleInteraction(Ingredient& ingredient, bool& didInterect) = 0;
    /// A press of one of this machine's buttons.
    virtual void HandleButtonInteraction(int buttonId, MachineButton* btn = nullptr) = 0;

    bool CheckIfCanInterectWithIngredientByType(IngredientType ingredientType) const;
    /// Why a drop the machine refused was refused, in the words shown at the drop point.
    virtual std::string WhyRefused(const Ingredient& ingredient) const;
    /// True when the current batch holder exists and still has pieces.
    bool HasIngredients() const;
    /// Starts a batch of `spawnAmount` pieces spread over spawnDuration (global scheduler).
    void SpawnObjectsWithRigidbody(const platform::Template& piece, int spawnAmount, bool spawnWithSaparateParent = true);

    /// The button's working look; nothing before the first press.
    void EnableButton();
    /// The button's idle look; nothing before the first press.
    void DisableButton();

    /// The button turn and move: time is advanced before each write, so the first frame already moves.
    static platform::Task RotationTransition(platform::Ref<platform::GameObject> target, platform::Vector3 eulerGoal,
                                             float duration);
    static platform::Task PositionTransition(platform::Ref<platform::GameObject> target, platform::Vector3 goal,
                                             float duration);

protected:
    /// The first-frame set-up of the derived machine's visuals.
    virtual void MachineStart() {}
    void SetStreamVisible(bool visible);

private:
    void ApplyButtonLook(platform::Color color, platform::Vector3 rotation, platform::Vector3 position);
    static platform::Task SpawnRoutine(platform::Ref<Machine> self, platform::Template piece, int spawnAmount,
                                       bool separate);
};
