// The tween service of the play scene.
#pragma once
#include "scenes/SceneContext.h"

/// Creates the "CoroutineUtils" object (the service has no authored values, so no section is read).
void BuildTweenSection(SceneContext& ctx);
