// The screen the game is laid out for: the interface's places and sizes are pixels of a 540x960
// portrait screen, and the camera's base field of view shows the room as that screen frames it.
// Other screens scale both so that this frame fits inside their centred safe area.
#pragma once
#include "platform/Math.h"

inline constexpr platform::Vector2 kDesignScreen{540, 960};
