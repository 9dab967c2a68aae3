// The scene builders: the order of the sections is the order of the objects, and so of their first
// frames.
#include "scenes/PlayScene.h"

#include <unordered_set>

#include "scenes/SceneContext.h"
#include "scenes/Wiring.h"
#include "scenes/camera_section.h"
#include "scenes/core_section.h"
#include "scenes/cups_section.h"
#include "scenes/customers_section.h"
#include "scenes/economy_section.h"
#include "scenes/guide_section.h"
#include "scenes/effects_section.h"
#include "scenes/ingredients_section.h"
#include "scenes/machines_section.h"
#include "scenes/recipes_section.h"
#include "scenes/room_section.h"
#include "scenes/shelf_section.h"
#include "scenes/startup_section.h"
#include "scenes/tween_section.h"
#include "scenes/ui_section.h"

namespace {

SceneBuildResult Finish(SceneContext& ctx) {
    ctx.Finish();
    WireScene(ctx.world());
    ctx.reader().LogErrors();
    ctx.reader().WarnUnreadFields();  // none once reads are no longer noted
    return SceneBuildResult{ctx.reader().errors()};
}

// The play scene's file is loaded again on every day; a text whose unread fields were reported
// once in this process is built without noting every read and walking the whole file again.
bool UnreadFieldsReported(const SceneReader& reader) {
    static std::unordered_set<size_t> reported;
    return !reported.insert(reader.textHash()).second;
}

SceneBuildResult BuildPlay(platform::World& world, SceneReader& reader) {
    SceneContext ctx(world, reader);
    // First frames run in object-creation order, so this list is the play scene's first frame:
    // 1. game flow, progression and saving (GameManager, DataManager, GameplayManager, ...)
    BuildCoreSection(ctx);
    // 2. money: the money manager's first frame reads the save file, handing every manager its
    //    record; so it comes before every object that shows saved state (lines, shelf)
    BuildEconomySection(ctx);
    // 3. the catalogues the save and everything after them refer to
    BuildRecipesSection(ctx);
    BuildIngredientsSection(ctx);
    // 4. menus and HUD, tweens, effects
    BuildUiSection(ctx);
    BuildTweenSection(ctx);
    BuildEffectsSection(ctx);
    // 5. the room and the counter: queue lines and signs, cups and holders, machines, camera, taps
    BuildRoomSection(ctx);
    BuildCustomersSection(ctx);
    BuildCupsSection(ctx);
    BuildMachinesSection(ctx);
    BuildCameraSection(ctx);
    // 6. last: the ingredient shelf, built on its first frame from the catalogue with the stock the
    //    save has loaded by then
    BuildShelfSection(ctx);
    // 7. the first-day guide, which reads all of the above
    BuildGuideSection(ctx);
    return Finish(ctx);
}

}  // namespace

std::string DefaultScenesDir() { return BREWLINE_SCENES_DIR; }

SceneBuildResult BuildPlayScene(platform::World& world, const std::string& scenesDir) {
    // A world that is not drawn plays day after day at many times real time: it keeps the parse.
    // A drawn game reads the file once a day and keeps the memory for the picture.
    auto reader = SceneReader::FromFile(scenesDir + "/play.json", "scenes/play.json", !world.drawn());
    if (reader->ok() && UnreadFieldsReported(*reader)) reader->StopTrackingReads();
    return BuildPlay(world, *reader);
}

SceneBuildResult BuildPlaySceneFromText(platform::World& world, std::string_view text, const std::string& fileName) {
    auto reader = SceneReader::FromText(text, fileName);
    return BuildPlay(world, *reader);
}

SceneBuildResult BuildStartupScene(platform::World& world, const std::string& scenesDir) {
    auto reader = SceneReader::FromFile(scenesDir + "/startup.json", "scenes/startup.json");
    SceneContext ctx(world, *reader);
    // The session manager and whatever else the start-up scene holds.
    BuildStartupSection(ctx);
    return Finish(ctx);
}

void RegisterGameScenes(platform::World& world, const std::string& scenesDir) {
    world.RegisterScene(0, "startup", [scenesDir](platform::World& w) { (void)BuildStartupScene(w, scenesDir); });
    world.RegisterScene(1, "play", [scenesDir](platform::World& w) { (void)BuildPlayScene(w, scenesDir); });
}
