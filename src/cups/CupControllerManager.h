// The cup supply: a pool of cups per size, built on the first frame from one template per size, and
// one empty cup at a time put out on the spawn holder, its size taken from a random recipe (or from the
// oldest order that has no cup yet).
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "core/MonoSingleton.h"
#include "core/SharedTypes.h"
#include "cups/CupModel.h"
#include "platform/Hook.h"
#include "platform/Math.h"

class CupController;
class CupHolder;
class Ingredient;
struct CustomerOrder;

class CupControllerManager : public MonoSingleton<CupControllerManager> {
public:
    static constexpr const char* kClassName = "CupControllerManager";

    platform::Ref<CupHolder> spawnCupHolder;  // where new cups are put out (never a serving holder)
    int32_t cupsPerType = 3;                  // cups made in advance per template
    std::vector<CupModel> cupModels;          // authored: one template per size
    std::map<CupType, std::vector<CupModel>> spawnedCups;  // the pools, in creation order; never shrink

    // ---- calls up to the customers and the effects, filled by the scene wiring ----
    /// Offers the cup on the serving holder of the route to the customer ordering there; true when
    /// that customer accepted it.
    platform::Hook<bool(int32_t routeIndex, CupController& cup)> serveClient;
    /// The oldest order without a cup, or nullptr.
    platform::Hook<std::shared_ptr<CustomerOrder>()> nextOrder;
    /// The particle burst of a solid or powder add, dressed after the ingredient, at a world position
    /// with Euler rotation `rot` (degrees).
    platform::Hook<void(EffectType type, platform::Vector3 atPos, platform::Vector3 rot, const Ingredient& ingredient)>
        ingredientEffect;

    /// Rebuilt with every scene.
    void Init() override;
    /// First frame: builds the pools.
    void Start() override;

    /// Builds the pools (once; a later call does nothing).
    void InitCups();
    /// The first free cup of the size, activated; a new pooled cup when all are in use; nullptr for a
    /// size without a template.
    CupController* RequestCup(CupType type);
    /// Puts a cup of the size on the free spawn holder; false when none was put out.
    bool SpawnCupController(CupType cupType);
    /// The smallest size whose cups take the ingredient; None when no cup takes it.
    CupType SmallestCupTaking(IngredientType type);
    /// A cup of the size of a random recipe.
    void TryToSpawnRandomCup();
    /// A cup for the oldest order that has none yet; marks that order.
    void TryToSpawnRecipeCup();
    bool TryToSpawnRecipeCup(CupType cupType);

    std::string TypeName() const override { return kClassName; }

private:
    platform::GameObject* MakePooledCup(const CupModel& model);
    bool poolsBuilt_ = false;
};
