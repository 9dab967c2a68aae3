// One ingredient of the catalogue: what it is, how a cup takes it, how it looks, its stock and what
// the machines make of it. Records are owned by the IngredientManager and shared by reference (a
// platform::Ref<Ingredient> reads as absent once the catalogue is gone).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/SharedTypes.h"
#include "recipes/MachineIngredientInteraction.h"
#include "platform/Hook.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/World.h"

class IngredientManager;

class Ingredient : public platform::Object {
public:
    /// Stock value of an ingredient that never runs out (shown as "*").
    static constexpr int32_t kUnlimited = -1;

    std::string ingredientName;
    int32_t level = 0;
    int32_t amount = 0;  // -1 unlimited, 0 none, otherwise units left
    bool isUnlocked = false;
    bool isIngredientWarm = false;
    IngredientType ingredientType = IngredientType::CoffeeBeans;
    IngredientPhysicalState ingredientPhysicalState = IngredientPhysicalState::Liquid;
    std::string ingredientSprite;  // icon name: shelf button, drag image, recipe panel
    std::string tegellTexture;     // texture on the second material of a teglla visual ("_BaseMap")
    int32_t blandShapeAmount = 0;  // liquid layers one pour adds (authored 1 to 20)
    platform::Color blandShapeColor{0, 0, 0, 0};
    std::string mainTexture;       // particle texture of the solid/powder add effect ("_MainTex")
    std::string normalMapTexture;  // its normal map ("_BumpMap")
    platform::Color textureStartColor{0, 0, 0, 0};
    platform::Color textureEndColor{0, 0, 0, 0};
    bool isMixed = false;
    int32_t spawnAmount = 50;                 // pieces a machine spawns when this is dropped on it
    platform::Template ingredientRigidBody;   // the piece a machine spawns
    std::vector<MachineIngredientInteraction> machineInteractions;  // the first entry per machine wins

    /// Adds (`add`) or takes `amountToChange` units; taking clamps at 0. An unlimited ingredient never
    /// changes. After every change of a limited one `amountChanged` is called, even when the value
    /// stayed the same.
    void ChangeIngredientAmount(int32_t amountToChange, bool add);
    /// Called after a stock change; the owning catalogue fills it with its change event.
    platform::Hook<void()> amountChanged;

    bool isUnlimited() const { return amount == kUnlimited; }
    /// The catalogue that owns this record (absent for a free-standing record).
    IngredientManager* manager() const { return manager_.Get(); }

private:
    friend class IngredientManager;
    platform::Ref<IngredientManager> manager_;
};
