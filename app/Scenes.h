// The two scenes of the game: the start-up scene (0) and the play scene (1).
#pragma once

namespace platform {
class World;
}

namespace brewline {

inline constexpr int kStartupScene = 0;
inline constexpr int kPlayScene = 1;

/// Registers both scenes with the world.
void RegisterScenes(platform::World& world);

}  // namespace brewline
