// Reading the interface of the play scene.
#include "scenes/ui_section.h"

#include "ui/MenuInterface.h"

namespace {

void ReadTexts(const SceneNode& n, MenuLayout& layout) {
    if (!n.exists()) return;
    layout.title = n.String("title", layout.title);
    layout.subtitle = n.String("subtitle", layout.subtitle);
    layout.playCaption = n.String("play", layout.playCaption);
    layout.finishedTitle = n.String("finished", layout.finishedTitle);
    layout.nextCaption = n.String("next", layout.nextCaption);
    layout.replayCaption = n.String("replay", layout.replayCaption);
    layout.gameOverTitle = n.String("gameOver", layout.gameOverTitle);
    layout.tryAgainCaption = n.String("tryAgain", layout.tryAgainCaption);
    layout.recipesCaption = n.String("recipes", layout.recipesCaption);
    layout.closeCaption = n.String("close", layout.closeCaption);
    layout.newRecipeTitle = n.String("newRecipe", layout.newRecipeTitle);
    layout.gotItCaption = n.String("gotIt", layout.gotItCaption);
}

}  // namespace

void BuildUiSection(SceneContext& ctx) {
    SceneNode section = ctx.Section("ui");
    MenuLayout layout;
    layout.cameraOnZ = section.Float("cameraOnZ", layout.cameraOnZ, 0.5f, 500.0f);
    layout.morningCursorRotation = section.Vec3("morningCursorRotation", layout.morningCursorRotation);
    layout.eavningCursorRotation = section.Vec3("eavningCursorRotation", layout.eavningCursorRotation);
    layout.moneyIcon = section.String("moneyIcon", layout.moneyIcon);
    ReadTexts(section["texts"], layout);
    if (section.Has("productWaypoints")) {
        layout.productWaypoints.clear();
        SceneNode list = section.List("productWaypoints");
        for (size_t i = 0; i < list.size(); ++i) {
            SceneNode w = list[i];
            if (!w.Has("MachineType") || !w.Has("first") || !w.Has("second")) {
                w.Report("expected a MachineType and the screen points first and second");
                continue;
            }
            layout.productWaypoints.push_back(
                {w.Enum("MachineType", MachineType::None), w.Vec2("first", {0, 0}), w.Vec2("second", {0, 0})});
        }
    }
    const MenuInterface ui = BuildMenuInterface(ctx.world(), layout);
    ctx.AddObject("menu canvas", &ui.menu->gameObject(), section);
    ctx.AddObject("money collect point", ui.menu->moneyCollectTr.Get(), section);
}
