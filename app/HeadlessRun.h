// A run without a window: the start-up scene, then the play scene and on, at a fixed 1/60 s frame
// until the game time or the number of finished days asked for, or a quit request.
#pragma once
#include "app/Options.h"

namespace brewline {

/// Returns the process exit code.
int RunHeadless(const Options& options);

}  // namespace brewline
