// The room and the counter: floor, walls, counter body and top, shelves and the lights' look,
// built from the "room" section's list of pieces.
#pragma once
#include "scenes/SceneContext.h"

void BuildRoomSection(SceneContext& ctx);
