// The machine base: drops, falling pieces, the stream and the button's looks.
#include "machines/Machine.h"

#include <algorithm>

#include "machines/MachineButton.h"
#include "platform/Log.h"
#include "platform/Physics.h"
#include "platform/World.h"
#include "tween/MyMathUtils.h"

using namespace platform;

// Holds what the machines share: the accepted-ingredient test, the falling pieces and the button's
// two looks. A derived machine sets currentIngredient and calls SpawnObjectsWithRigidbody, which
// shows the stream and starts SpawnRoutine; that routine publishes the batch's parent in
// currentObjectHolder, where HasIngredients looks for pieces. The button looks act on
// currentButton, which the derived class stores on a press, and run as short tasks beside the
// machine's own routines.
bool Machine::CheckIfCanInterectWithIngredientByType(IngredientType ingredientType) const {
    return std::find(interactableIngredientsType.begin(), interactableIngredientsType.end(), ingredientType) !=
           interactableIngredientsType.end();
}

// Meant for a drop already refused: it does not test whether the machine is really busy, but gives
// that answer for any accepted type.
std::string Machine::WhyRefused(const Ingredient& ingredient) const {
    if (!CheckIfCanInterectWithIngredientByType(ingredient.ingredientType)) return "not for this machine";
    return "machine busy";
}

// Counts direct children of the holder, so anything else parented there would pass for a piece.
bool Machine::HasIngredients() const {
    GameObject* holder = currentObjectHolder.Get();
    return holder && holder->transform().childCount() > 0;
}

void Machine::SetStreamVisible(bool visible) {
    if (MeshRenderer* stream = tegllaMesh.Get()) stream->gameObject().SetActive(visible);
}

// currentIngredient must already be the dropped one, since the stream's texture comes from it. A
// missing template is only logged: the batch still runs its full time without pieces.
void Machine::SpawnObjectsWithRigidbody(const Template& piece, int spawnAmount, bool spawnWithSaparateParent) {
    if (MeshRenderer* stream = tegllaMesh.Get()) {
        if (const Ingredient* ing = currentIngredient.Get())
            if (Material* second = stream->materialAt(1)) second->SetTexture(Material::kBaseMap, ing->tegellTexture);
        stream->gameObject().SetActive(true);
    }
    if (!piece)
        Log::Warning("Machine " + gameObject().name + ": the dropped ingredient has no piece template; no pieces fall.");
    gameObject().world().scheduler().Start(
        SpawnRoutine(this, piece, std::max(0, spawnAmount), spawnWithSaparateParent).Anchor(this));
}

// Drops the pieces at even intervals under one parent. isSpawning stays set for the whole batch
// and one second more, so 10 pieces over 5 s fall 0.5 s apart and the flag clears after about 6 s.
Task Machine::SpawnRoutine(Ref<Machine> selfRef, Template piece, int spawnAmount, bool separate) {
    Machine* self = selfRef.Get();
    World& world = self->gameObject().world();
    self->isSpawning = true;
    // With no pieces the loop is skipped, and the test avoids a division by zero.
    const float interval = spawnAmount > 0 ? self->spawnDuration / static_cast<float>(spawnAmount) : 0.f;
    GameObject* parent = self->objectsHolder ? self->objectsHolder.Get() : &self->gameObject();
    GameObject* holder = parent;
    if (separate) {
        holder = world.CreateObject("Batch", &parent->transform());
        holder->transform().SetLocalPosition(Vector3(0));
    }
    self->currentObjectHolder = *holder;
    // The batch keeps its own reference, because a later drop can point currentObjectHolder at
    // another holder while these pieces are still falling.
    Ref<GameObject> holderRef(*holder);
    for (int i = 0; i < spawnAmount; ++i) {
        // Repeated for each piece: when batches overlap, one that ends hides the stream the other
        // still needs.
        self->SetStreamVisible(true);
        GameObject* batch = holderRef.Get();
        // If the holder has been destroyed meanwhile, the remaining passes only wait and create
        // nothing.
        if (piece && batch) {
            const Vector3 at = self->spawnTransform ? self->spawnTransform->transform().position()
                                                    : self->transform().position();
            GameObject* go = world.Instantiate(piece, at, Quaternion(1, 0, 0, 0), &batch->transform());
            if (Rigidbody* rb = go ? go->GetComponent<Rigidbody>() : nullptr)
                rb->AddForce(MyMathStuff::MyMathUtils::GetRandomRotationNormalized(), ForceMode::Impulse);
        }
        co_await WaitForSeconds(interval);
        self = selfRef.Get();
    }
    // Gives the last piece time to land before the stream goes and the flag is cleared.
    co_await WaitForSeconds(1.f);
    self = selfRef.Get();
    self->SetStreamVisible(false);
    self->isSpawning = false;
}

// "Enabled" is the working look, shown while a process runs; DisableButton brings back the idle
// one.
void Machine::EnableButton() { ApplyButtonLook(enabledColor, enabledRotation, enabledPosition); }

void Machine::DisableButton() { ApplyButtonLook(disableColor, disabledRotation, disabledPosition); }

// Each part of the look has its own switch. The colour changes at once, while turn and move are
// separate tasks that run side by side.
void Machine::ApplyButtonLook(Color color, Vector3 rotation, Vector3 position) {
    MachineButton* button = currentButton.Get();
    if (!button) return;
    if (changeButtonColor) button->ChangeButtonColor(color);
    TaskRunner& scheduler = gameObject().world().scheduler();
    // The transitions are anchored to the button's object, not to the machine, because that object
    // is what they write to without a null test.
    GameObject* go = &button->gameObject();
    if (changeButtonRotation)
        scheduler.Start(RotationTransition(*go, rotation, buttonTransitionDuration).Anchor(go));
    if (changeButtonPosition)
        scheduler.Start(PositionTransition(*go, position, buttonTransitionDuration).Anchor(go));
}

// Starts from the rotation the target has when the task first runs, so a look change in mid-turn
// continues from there.
Task Machine::RotationTransition(Ref<GameObject> target, Vector3 eulerGoal, float duration) {
    const Quaternion start = target->transform().localRotation();
    const Quaternion goal = Euler(eulerGoal);
    float elapsed = 0;
    while (elapsed < duration) {
        elapsed += World::Current().deltaTime();
        // The clamp catches the last frame's overshoot: 0.21 s of a 0.2 s turn would give 1.05.
        target->transform().SetLocalRotation(Slerp(start, goal, std::clamp(elapsed / duration, 0.f, 1.f)));
        co_await NextFrame();
    }
    // Lands exactly on the goal, also for a zero duration, where the loop and its division are
    // skipped.
    target->transform().SetLocalRotation(goal);
}

// Same scheme as RotationTransition, in the parent's local space.
Task Machine::PositionTransition(Ref<GameObject> target, Vector3 goal, float duration) {
    const Vector3 start = target->transform().localPosition();
    float elapsed = 0;
    while (elapsed < duration) {
        elapsed += World::Current().deltaTime();
        target->transform().SetLocalPosition(Lerp(start, goal, std::clamp(elapsed / duration, 0.f, 1.f)));
        co_await NextFrame();
    }
    target->transform().SetLocalPosition(goal);
}
