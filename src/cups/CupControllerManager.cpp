// The cup supply: pools per size and the cup put out on the spawn holder.
#include "cups/CupControllerManager.h"

#include "cups/CupController.h"
#include "cups/CupHolder.h"
#include "recipes/CustomerOrder.h"
#include "platform/Log.h"
#include "recipes/Recipe.h"
#include "recipes/RecipeManager.h"

// Keeps ready-made cups by size and hands them out, with a cup's active state as the only record
// of whether it is free, so a deactivated cup can be handed out again without reporting back. The
// TryToSpawn calls go through SpawnCupController, which takes a cup from RequestCup and places it
// on the spawn holder. Placing calls back into TryToSpawnRandomCup, and that nested call stops at
// the holder that has just become occupied.
void CupControllerManager::Init() {
    persistOnSceneLoad = false;
    MonoSingleton<CupControllerManager>::Init();
}

void CupControllerManager::Start() { InitCups(); }

platform::GameObject* CupControllerManager::MakePooledCup(const CupModel& model) {
    platform::GameObject* cup = gameObject().world().Instantiate(model.objTemplate, &transform());
    cup->SetActive(false);
    return cup;
}

void CupControllerManager::InitCups() {
    // RequestCup and SmallestCupTaking call this too, so whichever comes first builds the pools
    // and later calls return here.
    if (poolsBuilt_) return;
    poolsBuilt_ = true;
    spawnedCups.clear();
    for (const CupModel& model : cupModels) {
        if (spawnedCups.count(model.cupType) != 0) {
            platform::Log::Error(std::string("CupControllerManager: a second cup template for size ") +
                                 std::to_string(static_cast<int>(model.cupType)) +
                                 "; it and the templates after it are not pooled");
            // Sizes authored after the duplicate get no entry: with small, medium, small, large,
            // RequestCup finds nothing for large and returns nullptr.
            break;
        }
        std::vector<CupModel> pool;
        if (model.objTemplate)
            for (int32_t i = 0; i < cupsPerType; ++i)
                pool.push_back(CupModel{model.cupType, {}, MakePooledCup(model)});
        spawnedCups.emplace(model.cupType, std::move(pool));
    }
}

CupController* CupControllerManager::RequestCup(CupType type) {
    InitCups();  // a request before the first frame still finds the pools
    auto it = spawnedCups.find(type);
    if (it == spawnedCups.end()) return nullptr;
    std::vector<CupModel>& pool = it->second;
    for (CupModel& entry : pool) {
        platform::GameObject* go = entry.obj.Get();
        if (!go || go->activeInHierarchy()) continue;
        go->SetActive(true);
        return go->GetComponent<CupController>();
    }
    // No pooled cup is free, so the pool grows: with three cups in use, the fourth request adds a
    // fourth, which stays for reuse.
    for (const CupModel& model : cupModels) {
        if (model.cupType != type || !model.objTemplate) continue;
        platform::GameObject* go = MakePooledCup(model);
        pool.push_back(CupModel{type, {}, *go});
        go->SetActive(true);
        return go->GetComponent<CupController>();
    }
    return nullptr;
}

bool CupControllerManager::SpawnCupController(CupType cupType) {
    CupHolder* holder = spawnCupHolder.Get();
    // Checked before RequestCup because a requested cup is already active; if the holder then
    // refused it, it would count as in use without standing anywhere.
    if (cupType == CupType::None || !holder || holder->isOccupied) return false;
    CupController* cup = RequestCup(cupType);
    if (!cup) return false;
    cup->gameObject().SetActive(true);
    (void)holder->TryToPlaceCup(*cup);
    return true;
}

CupType CupControllerManager::SmallestCupTaking(IngredientType type) {
    InitCups();
    for (const auto& [size, pool] : spawnedCups)  // ordered small to large
        for (const CupModel& entry : pool)
            if (const platform::GameObject* go = entry.obj.Get())
                if (const CupController* cup = go->GetComponent<CupController>()) {
                    if (cup->CanAddIngredient(type)) return size;
                    break;  // the cups of one size take the same
                }
    return CupType::None;
}

void CupControllerManager::TryToSpawnRandomCup() {
    const Recipe* recipe = RecipeManager::instance()->GetRandomRecipe();
    if (recipe && recipe->cupType != CupType::None) (void)SpawnCupController(recipe->cupType);
}

void CupControllerManager::TryToSpawnRecipeCup() {
    std::shared_ptr<CustomerOrder> order = nextOrder();
    if (!order || !order->recipe) return;
    // The order is marked only after a cup was put out, so an occupied holder leaves it unmarked
    // for a later call.
    if (SpawnCupController(order->recipe->cupType)) order->didSpawnCupForOrder = true;
}

bool CupControllerManager::TryToSpawnRecipeCup(CupType cupType) { return SpawnCupController(cupType); }
