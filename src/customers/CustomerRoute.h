// A queue line: its spots in walking order (customers appear at spot 0), where they order and where
// they take the cup, its serving holder, and whether the line is open.
#pragma once
#include <cstdint>
#include <vector>

#include "customers/Spot.h"
#include "platform/GameObject.h"

struct CustomerRoute {
    int32_t routeID = 0;            // 1 and 2 are the lines bought through purchase signs
    bool unlocked = false;          // open to customers
    int32_t orderingSpotIndex = 0;  // where a customer waits for its order
    int32_t takaOrderSpotIndex = 0; // where a customer takes the cup; after the ordering spot
    platform::Ref<platform::GameObject> cupHolder;  // the line's serving holder, shown once open
    bool showGizmos = false;        // debug drawing of the line
    std::vector<Spot> spots;

    void UnlockRoute() { unlocked = true; }
    /// An open line with at least one free can-wait spot.
    bool HasFreeSpot() const;
    /// How many spots have canWait set.
    int CanWaitSpotCount() const;
    /// How many can-wait spots nobody holds.
    int FreeCanWaitSpotCount() const;
};
