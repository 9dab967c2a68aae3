// The main camera and its controller: field of view, background, the views of the counter.
#pragma once
#include "scenes/SceneContext.h"

void BuildCameraSection(SceneContext& ctx);
