// The stages of one customer's visit, from walking in to walking out.
#pragma once
#include <cstdint>

enum class CustomerState : int32_t {
    MovingToOrderingSpot = 0,   // walking spot by spot to the ordering spot (also the state in the pool)
    WaitingForOrder = 1,        // standing at the ordering spot with the order bubble shown
    MovingToTakeOrderSpot = 2,  // a cup was accepted: walking on to where the cup is taken
    MovingToLastPosition = 3,   // served: walking to the exit point with the cup
};
