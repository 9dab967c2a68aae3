// Builds the money side of the play scene from its "economy" section: the money manager (income
// multiplier, suffixes, number culture) and the money-deck spawner with the deck's look.
#pragma once
#include "scenes/SceneContext.h"

void BuildEconomySection(SceneContext& ctx);
