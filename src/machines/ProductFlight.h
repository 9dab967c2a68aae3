// How a finished product reaches the shelf: the machines and the milk jug hand it here, and this one
// place looks up the product and asks its shelf button to fly the icon home (the button adds the unit
// of stock when the icon lands). Tests may swap the flight for a recorder; every new World resets it.
#pragma once
#include <functional>

#include "core/SharedTypes.h"
#include "platform/Math.h"

class Ingredient;

namespace product_flight {

/// Flies the icon of `product` from `worldStart` to its shelf button; `machineType` tells the shelf
/// which machine's screen-edge marker to use when the camera is not looking at it.
using Flight = std::function<void(IngredientType product, platform::Vector3 worldStart, MachineType machineType)>;

/// The flight in use (the shelf button's own one unless a test replaced it).
Flight& flight();
/// The shelf button's flight: nothing when no button of the product has registered.
Flight DefaultFlight();

/// The product that `machineType` makes of `ingredient` (through the catalogue) flown from
/// `worldStart`; nothing happens when the catalogue names no product for that machine. `lookup` is the
/// machine whose interactions are read (the milk jug reads the coffee machine's) and `marker` the
/// machine whose view and marker the flight uses.
void FlyProduct(const Ingredient* ingredient, MachineType lookup, platform::Vector3 worldStart, MachineType marker);

}  // namespace product_flight
