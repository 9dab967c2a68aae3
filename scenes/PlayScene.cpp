// The scene builders: the order of the sections is the order of the objects, and so of their first
// frames.
#include "scenes/PlayScene.h"

#include "scenes/SceneContext.h"
#include "scenes/ingredients_section.h"
#include "scenes/recipes_section.h"

// ---- the sections of the other subsystems --------------------------------------------------------
// Each subsystem's builder is wired in as soon as its header exists (see SceneContext.h for the
// convention). Add a new section here, in its place in the first-frame order.
#if __has_include("scenes/startup_section.h")
#include "scenes/startup_section.h"
#define BREWLINE_STARTUP_SECTION 1
#endif
#if __has_include("scenes/core_section.h")
#include "scenes/core_section.h"
#define BREWLINE_CORE_SECTION 1
#endif
#if __has_include("scenes/economy_section.h")
#include "scenes/economy_section.h"
#define BREWLINE_ECONOMY_SECTION 1
#endif
#if __has_include("scenes/ui_section.h")
#include "scenes/ui_section.h"
#define BREWLINE_UI_SECTION 1
#endif
#if __has_include("scenes/tween_section.h")
#include "scenes/tween_section.h"
#define BREWLINE_TWEEN_SECTION 1
#endif
#if __has_include("scenes/effects_section.h")
#include "scenes/effects_section.h"
#define BREWLINE_EFFECTS_SECTION 1
#endif
#if __has_include("scenes/room_section.h")
#include "scenes/room_section.h"
#define BREWLINE_ROOM_SECTION 1
#endif
#if __has_include("scenes/customers_section.h")
#include "scenes/customers_section.h"
#define BREWLINE_CUSTOMERS_SECTION 1
#endif
#if __has_include("scenes/cups_section.h")
#include "scenes/cups_section.h"
#define BREWLINE_CUPS_SECTION 1
#endif
#if __has_include("scenes/machines_section.h")
#include "scenes/machines_section.h"
#define BREWLINE_MACHINES_SECTION 1
#endif
#if __has_include("scenes/camera_section.h")
#include "scenes/camera_section.h"
#define BREWLINE_CAMERA_SECTION 1
#endif
#if __has_include("scenes/input_section.h")
#include "scenes/input_section.h"
#define BREWLINE_INPUT_SECTION 1
#endif
#if __has_include("scenes/shelf_section.h")
#include "scenes/shelf_section.h"
#define BREWLINE_SHELF_SECTION 1
#endif

namespace {

SceneBuildResult Finish(SceneContext& ctx) {
    ctx.Finish();
    ctx.reader().LogErrors();
    ctx.reader().WarnUnreadFields();
    return SceneBuildResult{ctx.reader().errors()};
}

SceneBuildResult BuildPlay(platform::World& world, SceneReader& reader) {
    SceneContext ctx(world, reader);
    // First frames run in object-creation order, so this list is the play scene's first frame:
    // 1. game flow, progression and saving (GameManager, DataManager, GameplayManager, ...)
#ifdef BREWLINE_CORE_SECTION
    BuildCoreSection(ctx);
#endif
    // 2. money: the money manager's first frame reads the save file, handing every manager its
    //    record; so it comes before every object that shows saved state (lines, shelf)
#ifdef BREWLINE_ECONOMY_SECTION
    BuildEconomySection(ctx);
#endif
    // 3. the catalogues the save and everything after them refer to
    BuildRecipesSection(ctx);
    BuildIngredientsSection(ctx);
    // 4. menus and HUD, tweens, effects
#ifdef BREWLINE_UI_SECTION
    BuildUiSection(ctx);
#endif
#ifdef BREWLINE_TWEEN_SECTION
    BuildTweenSection(ctx);
#endif
#ifdef BREWLINE_EFFECTS_SECTION
    BuildEffectsSection(ctx);
#endif
    // 5. the room and the counter: queue lines and signs, cups and holders, machines, camera, taps
#ifdef BREWLINE_ROOM_SECTION
    BuildRoomSection(ctx);
#endif
#ifdef BREWLINE_CUSTOMERS_SECTION
    BuildCustomersSection(ctx);
#endif
#ifdef BREWLINE_CUPS_SECTION
    BuildCupsSection(ctx);
#endif
#ifdef BREWLINE_MACHINES_SECTION
    BuildMachinesSection(ctx);
#endif
#ifdef BREWLINE_CAMERA_SECTION
    BuildCameraSection(ctx);
#endif
#ifdef BREWLINE_INPUT_SECTION
    BuildInputSection(ctx);
#endif
    // 6. last: the ingredient shelf, built on its first frame from the catalogue with the stock the
    //    save has loaded by then
#ifdef BREWLINE_SHELF_SECTION
    BuildShelfSection(ctx);
#endif
    return Finish(ctx);
}

}  // namespace

std::string DefaultScenesDir() { return BREWLINE_SCENES_DIR; }

SceneBuildResult BuildPlayScene(platform::World& world, const std::string& scenesDir) {
    auto reader = SceneReader::FromFile(scenesDir + "/play.json", "scenes/play.json");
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
#ifdef BREWLINE_STARTUP_SECTION
    BuildStartupSection(ctx);
#endif
    return Finish(ctx);
}

void RegisterGameScenes(platform::World& world, const std::string& scenesDir) {
    world.RegisterScene(0, "startup", [scenesDir](platform::World& w) { (void)BuildStartupScene(w, scenesDir); });
    world.RegisterScene(1, "play", [scenesDir](platform::World& w) { (void)BuildPlayScene(w, scenesDir); });
}
