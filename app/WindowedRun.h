// The windowed game, and screenshots rendered without a display.
#pragma once
#include "app/Options.h"

namespace brewline {

/// True when this build has the window backend.
bool HasWindow();

/// The game in a window (or, with --screenshot, N frames rendered offscreen and written as a PNG).
/// Returns the process exit code.
int RunWindowedGame(const Options& options);

}  // namespace brewline
