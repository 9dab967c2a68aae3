// The scene wiring: fills the hooks through which lower subsystems call up into higher ones (cups to
// customers and effects, ...). Run once a scene's sections are built; a hook whose owner is in the
// scene is filled, and each filled call reaches the higher manager when it is made.
#pragma once
#include "platform/World.h"

/// Fills the hooks of every hook owner in `world`, including inactive and persistent ones.
void WireScene(platform::World& world);
