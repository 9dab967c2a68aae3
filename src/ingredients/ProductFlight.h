// How a finished product reaches the shelf: the machines and the milk jug announce it through their
// productReady hooks, the scene wiring passes it here, and this one place looks up the product and
// asks its shelf button to fly the icon home (the button adds the unit of stock when the icon lands).
#pragma once
#include "core/SharedTypes.h"
#include "platform/Math.h"

class Ingredient;

namespace product_flight {

/// The product that `machineType` makes of `ingredient` (through the catalogue), flown from
/// `worldStart` to its shelf button, which uses the machine's view and screen-edge marker. Nothing
/// happens when the catalogue names no product for that machine or no button of the product exists.
void FlyProduct(const Ingredient* ingredient, MachineType machineType, platform::Vector3 worldStart);

}  // namespace product_flight
