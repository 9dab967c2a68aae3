// The game core's objects of the play scene (key "core"): the game flow, the save manager, and
// progression with the shop door.
#pragma once
#include "scenes/SceneContext.h"

/// Creates "GameManager", "DataManager", "GameplayManager" and the door from the section "core"
/// (optional: every value has a default). Registers "GameplayManager" and "Door" as named objects.
void BuildCoreSection(SceneContext& ctx);
