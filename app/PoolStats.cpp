// Watching the object pools of a run.
#include "app/PoolStats.h"

#include <algorithm>

#include "cups/CupControllerManager.h"
#include "customers/CustomerController.h"
#include "customers/CustomerManager.h"
#include "economy/MoneyBunchManager.h"
#include "effects/EffectsManager.h"
#include "ingredients/IngredientManager.h"
#include "ingredients/MovingSprite.h"
#include "ingredients/SpriteObjectPool.h"

namespace brewline {

// `slots` remembers where each pool sits in `pools_`, so the name is built and looked up just the
// first time. The pointers stay good because a std::map does not move its entries when others are
// added. With `numbered`, the index ends the name: "cups." and 2 give "cups.2".
PoolStats::Pool& PoolStats::Slot(std::vector<Pool*>& slots, size_t index, const char* name, bool numbered) {
    // Each pool's name is made once: the watch runs every frame.
    if (slots.size() <= index) slots.resize(index + 1, nullptr);
    if (!slots[index]) slots[index] = &pools_[numbered ? name + std::to_string(index) : std::string(name)];
    return *slots[index];
}

// Each figure is a maximum over the run, so a later day with smaller pools lowers nothing. If day
// one starts with 4 objects and grows to 6, and day two starts with 5, the report says initial 5
// and size 6.
void PoolStats::Count(Pool& pool, platform::Component* owner, int size, int inUse) {
    if (pool.owner.Get() != owner) {
        // A new day's pool: what it holds when first seen is what it made up front.
        pool.owner = owner ? platform::Ref<platform::Component>(*owner) : nullptr;
        // Taken just when the owner changes; growth later in the same day must not count as made
        // up front.
        pool.initial = std::max(pool.initial, size);
    }
    pool.size = std::max(pool.size, size);
    pool.peakInUse = std::max(pool.peakInUse, inUse);
}

void PoolStats::Observe(platform::World& world) {
    // The pools grow only by making objects and are in use by activity: nothing else changes them.
    if (&world == seenWorld_ && world.lookupVersion() == seenVersion_) return;
    // The version is kept together with the world, since another world could carry the same
    // number.
    seenWorld_ = &world;
    seenVersion_ = world.lookupVersion();
    auto active = [](const platform::GameObject* go) { return go && go->activeInHierarchy(); };
    // A scene without one of these managers skips its block, and the figures counted before stay.
    if (auto* cups = world.FindObjectOfType<CupControllerManager>()) {
        for (const auto& [type, models] : cups->spawnedCups) {
            int inUse = 0;
            for (const CupModel& m : models) inUse += active(m.obj.Get());
            Count(Slot(cups_, static_cast<size_t>(type), "cups.", true), cups, static_cast<int>(models.size()), inUse);
        }
    }
    if (auto* customers = world.FindObjectOfType<CustomerManager>()) {
        int inUse = 0;
        // Customers and money decks are judged by their own active flag, the cups and icons by the
        // whole hierarchy.
        for (const auto& c : customers->customerPool) inUse += c.Get() && c.Get()->gameObject().activeSelf();
        Count(Slot(single_, kCustomers, "customers"), customers, static_cast<int>(customers->customerPool.size()), inUse);
    }
    if (auto* money = world.FindObjectOfType<MoneyBunchManager>()) {
        int inUse = 0;
        for (const auto& d : money->spawnedDecks) inUse += d.obj.Get() && d.obj.Get()->activeSelf();
        inUse = std::max(inUse, money->peakInUse());  // decks taken and landed within one frame
        Count(Slot(single_, kMoneyDecks, "moneyDecks"), money, static_cast<int>(money->spawnedDecks.size()), inUse);
    }
    if (auto* ingredients = world.FindObjectOfType<IngredientManager>()) {
        int inUse = 0;
        for (const auto& go : ingredients->ingredientControllers) inUse += active(go.Get());
        Count(Slot(single_, kDragImages, "dragImages"), ingredients, static_cast<int>(ingredients->ingredientControllers.size()), inUse);
        // The icons are reached through the ingredient manager, but their own pool is the owner
        // that marks a new day.
        if (SpriteObjectPool* icons = ingredients->spriteObjectPool.Get()) {
            int flying = 0;
            for (const auto& s : icons->pooledSprites) flying += s.Get() && active(&s.Get()->gameObject());
            Count(Slot(single_, kProductIcons, "productIcons"), icons, static_cast<int>(icons->pooledSprites.size()), flying);
        }
    }
    if (auto* effects = world.FindObjectOfType<EffectsManager>()) {
        // The loop ends with QueueLineUnlocked, so an effect type placed after it would not be
        // counted.
        for (int type = 0; type <= static_cast<int>(EffectType::QueueLineUnlocked); ++type) {
            const auto& pool = effects->Pool(static_cast<EffectType>(type));
            // An effect without objects gets no slot, so it does not appear in the report.
            if (pool.empty()) continue;
            int inUse = 0;
            for (const EffectModel& e : pool) inUse += active(e.obj.Get());
            Count(Slot(effects_, static_cast<size_t>(type), "effects.", true), effects, static_cast<int>(pool.size()), inUse);
        }
    }
}

nlohmann::json PoolStats::ToJson() const {
    // Starts as an object, so a run that saw no pools gives {} and not null.
    nlohmann::json j = nlohmann::json::object();
    for (const auto& [name, pool] : pools_)
        j[name] = {{"initial", pool.initial}, {"size", pool.size}, {"peakInUse", pool.peakInUse}};
    return j;
}

}  // namespace brewline
