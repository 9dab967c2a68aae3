// The machines corner of the play scene (key "machines"): the coffee machine with the milk jug
// beside it, the blender, the pieces that fall into them, the view buttons that switch between the
// counter and the machines, and the tap routing.
#pragma once
#include "scenes/SceneContext.h"

/// Creates "MachineManager", the "CoffeeCorner" (coffee machine and milk jug), the "Blender", the
/// view selector with its buttons on a canvas of its own, and "InputManager", from the section
/// "machines". Each piece template is registered under its name and given to the catalogue record
/// of its ingredient when that record names no piece of its own. Refuses a machine that accepts
/// nothing, a piece for an ingredient the catalogue lacks, a view whose machine is neither
/// "coffeeCorner" nor "blender", and a second view of the same camera state.
void BuildMachinesSection(SceneContext& ctx);
