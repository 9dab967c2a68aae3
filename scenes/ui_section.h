// Builds the play scene's screen interface from its "ui" section: panels, buttons, money display,
// experience bar, day cursor, recipe book, pop-up card and the product icons' waypoints.
#pragma once
#include "scenes/SceneContext.h"

void BuildUiSection(SceneContext& ctx);
