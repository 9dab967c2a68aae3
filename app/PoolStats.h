// The object pools of a run, watched frame by frame for the report: how many objects each pool made
// and the most of them in use at once. A pool that only grows when every object is in use never
// holds more than max(what it made up front, the most in use at once).
#pragma once
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/World.h"

namespace brewline {

class PoolStats {
public:
    /// Counts every pool of the current play scene.
    void Observe(platform::World& world);
    /// {"cups.SmallCup": {"initial": 4, "size": 4, "peakInUse": 2}, ...}: the largest of each over
    /// the run's days (every day is a new play scene with new pools).
    nlohmann::json ToJson() const;

private:
    struct Pool {
        platform::Ref<platform::Component> owner;  // the manager of the day's pool, to tell a new day's pool
        int initial = 0, size = 0, peakInUse = 0;
    };
    enum Single : size_t { kCustomers, kMoneyDecks, kDragImages, kProductIcons };
    Pool& Slot(std::vector<Pool*>& slots, size_t index, const char* name, bool numbered = false);
    void Count(Pool& pool, platform::Component* owner, int size, int inUse);
    std::map<std::string, Pool> pools_;     // by name (a map: its entries stay where they are)
    std::vector<Pool*> cups_, effects_, single_;  // by cup type, effect type, Single
    const platform::World* seenWorld_ = nullptr;  // and its objects' version when last counted
    uint64_t seenVersion_ = 0;
};

}  // namespace brewline
