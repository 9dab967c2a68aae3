// The ingredient catalogue: lookups, stock, machine products, drag images, shelf buttons, the save.
#include "ingredients/IngredientManager.h"

#include <string>

#include "ingredients/SpriteObjectPool.h"
#include "platform/Log.h"

using platform::GameObject;

// Keeps the catalogue and ties it to the shelf and the drag images. Adopt wires each record's
// change event to OnIngredientAmountChange, which passes it on to the subscribed listeners, so a
// stock change made through a record reaches every button. Drag images stay in one list for good
// and count as free or busy by their active state alone. Adoption comes before the template test,
// so stock events work even when no image can be made.
void IngredientManager::Awake() {
    // Records appended directly to the list still need their owner for the change event.
    for (Ingredient& i : ingredients) Adopt(i);
    ingredientControllers.clear();
    if (!ingredientControllerTemplate) return;
    for (int32_t i = 0; i < ingredientsStartAmount; ++i) MakeDragImage();
}

// The record is adopted while still blank; the caller fills in its fields through the returned
// reference.
Ingredient& IngredientManager::AddCatalogueIngredient() {
    Ingredient& added = ingredients.emplace_back();
    Adopt(added);
    return added;
}

void IngredientManager::Adopt(Ingredient& ingredient) {
    ingredient.manager_ = this;
    // The event holds a Ref rather than a bare this, so a change raised after the manager is gone
    // does nothing.
    ingredient.amountChanged.Fill([owner = platform::Ref<IngredientManager>(*this)] {
        if (IngredientManager* m = owner.Get()) m->OnIngredientAmountChange();
    });
}

void IngredientManager::ChangeIngredientAmountByType(IngredientType type, int32_t amount, bool addAmount) {
    if (Ingredient* i = GetIngredientByType(type)) i->ChangeIngredientAmount(amount, addAmount);
}

void IngredientManager::OnIngredientAmountChange() {
    // A copy, so that a listener may subscribe another one while the event runs.
    const std::vector<std::function<void()>> listeners = _OnIngredientAmountChange;
    for (const auto& listener : listeners)
        if (listener) listener();
}

Ingredient* IngredientManager::GetIngredientByType(IngredientType type) {
    for (Ingredient& i : ingredients)
        if (i.ingredientType == type) return &i;
    return nullptr;
}

std::vector<Ingredient*> IngredientManager::GetIngredientsByLevel(int32_t level) {
    std::vector<Ingredient*> out;
    for (Ingredient& i : ingredients)
        if (i.level == level) out.push_back(&i);
    return out;
}

IngredientType IngredientManager::GetIngredientTypeResult(const Ingredient* ingredient, MachineType machineType,
                                                          bool& didFind) {
    // Cleared first so that every early exit reports a miss. CoffeeBeans is also a real type, so
    // callers must test didFind and not the returned value.
    didFind = false;
    if (!ingredient) return IngredientType::CoffeeBeans;
    for (const MachineIngredientInteraction& m : ingredient->machineInteractions) {
        if (m.machineType == machineType) {
            didFind = true;
            return m.resultType;
        }
    }
    return IngredientType::CoffeeBeans;
}

Ingredient* IngredientManager::GetIngredientResult(const Ingredient* ingredient, MachineType machineType,
                                                   bool& didFind) {
    const IngredientType product = GetIngredientTypeResult(ingredient, machineType, didFind);
    if (!didFind) return nullptr;
    Ingredient* record = GetIngredientByType(product);
    // An interaction may name a product that has no catalogue record. didFind is lowered again in
    // that case, so true guarantees a non-null result.
    didFind = record != nullptr;
    return record;
}

GameObject* IngredientManager::MakeDragImage() {
    auto& world = gameObject().world();
    platform::Transform* parent = ingredientControllerHolder ? &ingredientControllerHolder->transform() : nullptr;
    GameObject* copy = world.Instantiate(ingredientControllerTemplate, parent);
    if (!copy) return nullptr;
    // Switched off at once, because inactive is what marks an image as free;
    // RequestIngredientController switches on the one it hands out.
    copy->SetActive(false);
    ingredientControllers.emplace_back(*copy);
    return copy;
}

GameObject* IngredientManager::RequestIngredientController(const platform::Vector3& atPos) {
    GameObject* chosen = nullptr;
    for (const auto& ref : ingredientControllers) {
        GameObject* go = ref.Get();
        // There is no return call: an image is free again as soon as it is switched off. Destroyed
        // images give a null Ref and are passed over.
        if (go && !go->activeInHierarchy()) {
            chosen = go;
            break;
        }
    }
    if (!chosen) {
        if (!ingredientControllerTemplate) {
            platform::Log::Warning("IngredientManager: no drag-image template, so no ingredient can be dragged");
            return nullptr;
        }
        // The pool grows on demand: with three images made at the start and all three in use, a
        // fourth request makes a fourth, which stays in the list for reuse.
        chosen = MakeDragImage();
        if (!chosen) return nullptr;
    }
    // Moved before it is switched on, so it does not become active at the place where it was last
    // used.
    chosen->transform().SetPosition(atPos);
    chosen->SetActive(true);
    return chosen;
}

MovingSprite* IngredientManager::GetMovingSprite(float& duration) {
    // Written before the pool is looked at, so the caller gets a valid flight time even when the
    // result is nullptr.
    duration = movingSpriteTransitionDuration;
    SpriteObjectPool* pool = spriteObjectPool.Get();
    return pool ? pool->GetPooledSprite() : nullptr;
}

void IngredientManager::LoadIngredientManagerData(const std::vector<IngredientData>& saved) {
    for (const IngredientData& d : saved) {
        Ingredient* i = GetIngredientByType(d.ingredientType);
        // A saved type that is no longer in the catalogue is skipped, and a record missing from
        // the save keeps its authored stock.
        if (!i) continue;
        // For example -1 passes and stays unlimited, while -5 is replaced by 0.
        if (d.ingredientAmount < Ingredient::kUnlimited) {
            // Only -1 has a meaning below zero; a damaged value must not read as some other stock.
            platform::Log::Warning("IngredientManager: saved stock " + std::to_string(d.ingredientAmount) + " of " +
                                   i->ingredientName + " is not a stock; 0 is used");
            i->amount = 0;
            continue;
        }
        // Written straight to the field, past the change event. A button shows the value when its
        // Init runs or at the next stock change, so loading is best done before the shelf is
        // built.
        i->amount = d.ingredientAmount;
    }
}
