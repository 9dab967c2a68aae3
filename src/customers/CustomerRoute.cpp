// A queue line.
#include "customers/CustomerRoute.h"

bool CustomerRoute::HasFreeSpot() const { return unlocked && FreeCanWaitSpotCount() > 0; }

int CustomerRoute::CanWaitSpotCount() const {
    int n = 0;
    for (const Spot& s : spots)
        if (s.canWait) ++n;
    return n;
}

// A closed line's spots count too, since only HasFreeSpot checks unlocked: four can-wait spots
// with one taken give 3.
int CustomerRoute::FreeCanWaitSpotCount() const {
    int n = 0;
    for (const Spot& s : spots)
        if (s.canWait && !s.isTaken) ++n;
    return n;
}
