// Building the game's two scenes from their authored files: "scenes/startup.json" (index 0) and
// "scenes/play.json" (index 1).
#pragma once
#include <string>
#include <vector>

#include "platform/World.h"
#include "scenes/SceneData.h"

/// What a scene build refused (every error is also written to the log).
struct SceneBuildResult {
    std::vector<SceneError> errors;
    bool ok() const { return errors.empty(); }
};

/// The folder of the shipped scene files (the source tree's scenes/ folder).
std::string DefaultScenesDir();

/// Builds the play scene from `scenesDir`/play.json: the managers and objects of every section, in
/// the order their first frames need (the save is loaded before the ingredient shelf is built).
[[nodiscard]] SceneBuildResult BuildPlayScene(platform::World& world, const std::string& scenesDir);
/// The same, from text (tests); `fileName` is what errors call it.
[[nodiscard]] SceneBuildResult BuildPlaySceneFromText(platform::World& world, std::string_view text, const std::string& fileName);

/// Builds the start-up scene from `scenesDir`/startup.json.
[[nodiscard]] SceneBuildResult BuildStartupScene(platform::World& world, const std::string& scenesDir);

/// Registers scene 0 ("startup") and scene 1 ("play") with their builders.
void RegisterGameScenes(platform::World& world, const std::string& scenesDir);
