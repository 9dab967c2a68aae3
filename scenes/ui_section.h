// Builds the play scene's screen interface from its "ui" section: panels, buttons, money display,
// experience bar, day cursor, recipe book, pop-up card and the product icons' waypoints, each widget
// placed, sized and painted as the section's "widgets" and "palette" say.
#pragma once
#include "scenes/SceneContext.h"

struct MenuLayout;

void BuildUiSection(SceneContext& ctx);

/// The interface layout of a "ui" section (absent: the defaults). Refused values are reported through
/// the section's reader and keep their defaults.
MenuLayout ReadMenuLayout(const SceneNode& section);
