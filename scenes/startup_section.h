// The start-up scene's objects (file "scenes/startup.json", key "session"): the session manager and
// the level manager, both surviving every later scene load.
#pragma once
#include "scenes/SceneContext.h"

/// Creates "SessionManager" and "LevelManager" from the section "session" (optional).
void BuildStartupSection(SceneContext& ctx);
