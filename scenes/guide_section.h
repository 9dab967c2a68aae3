// The first-day guide of the play scene: the hand, its caption and its skip button.
#pragma once
#include "scenes/SceneContext.h"

/// Reads the optional "guide" section (captions, timings) and builds the guide on a canvas of its
/// own over the play screen (under the pause menu).
void BuildGuideSection(SceneContext& ctx);
