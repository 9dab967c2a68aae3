// Building the machines corner from the "machines" section.
#include "scenes/machines_section.h"

#include <set>

#include "core/ScreenDesign.h"
#include "core/TextResources.h"
#include "cups/MilkCupController.h"
#include "ingredients/IngredientManager.h"
#include "input/InputManager.h"
#include "machines/BlenderMachine.h"
#include "machines/CoffeeMachine.h"
#include "machines/MachineBuilders.h"
#include "machines/MachineButtonControllerUI.h"
#include "machines/MachineManager.h"
#include "platform/Physics.h"
#include "platform/Ui.h"
#include "ui/InterfaceArea.h"
#include "ui/SafeArea.h"

using namespace platform;

namespace {

// Fills the fields that both machine designs share. Each read passes the field's present value as
// the fallback, so a key left out of the scene keeps the design's default, and the last two
// numbers of a Float call are its permitted range.
void ReadLook(const SceneNode& n, MachineLook& look) {
    look.position = n.Vec3("position", look.position);
    look.rotation = n.Vec3("rotation", look.rotation);
    look.spawnDuration = n.Float("spawnDuration", look.spawnDuration, 0.01f, 60);
    if (n.Has("accepts")) look.accepts = n.EnumList<IngredientType>("accepts");
    // The test looks at the resulting list, not at the key: a missing "accepts" is reported only
    // if the design has no types of its own, while a key that holds an empty list is reported in
    // either case.
    if (look.accepts.empty()) n.Report("accepts", "expected the ingredient types the machine takes (at least one)");
    look.bodyColor = n.Color("bodyColor", look.bodyColor);
    look.enabledColor = n.Color("workingButtonColor", look.enabledColor);
    look.disableColor = n.Color("idleButtonColor", look.disableColor);
    look.buttonTransitionDuration = n.Float("buttonTransitionDuration", look.buttonTransitionDuration, 0.01f, 5);
}

// Turns each entry of "pieces" into a registered template and, where an ingredient is named,
// offers it to that ingredient's record. The catalogue is looked up in the world, so the
// IngredientManager must have been created and filled before this runs; without it, each named
// piece with an ingredient ends in the report below.
void ReadPieces(SceneContext& ctx, const SceneNode& section) {
    IngredientManager* catalogue = ctx.world().FindObjectOfType<IngredientManager>();
    SceneNode list = section.OptionalList("pieces");
    for (size_t i = 0; i < list.size(); ++i) {
        SceneNode n = list[i];
        PieceDesign d;
        d.name = n.RequiredString("name");
        d.radius = n.Float("radius", d.radius, 0.002f, 1);
        d.color = n.Color("color", d.color);
        d.mass = n.Float("mass", d.mass, 0.001f, 1000);
        // The name is the key the template is registered under, so a piece without one cannot be
        // used and is passed over.
        if (d.name.empty()) continue;
        Template tpl = MakePieceTemplate(d);
        // Registered before the ingredient is looked at, so a piece with no ingredient, or with
        // one the catalogue lacks, can still be referred to by name.
        ctx.AddTemplate(d.name, tpl, n);
        if (!n.Has("ingredient")) continue;
        const IngredientType type = n.Enum("ingredient", IngredientType::CoffeeBeans);
        // A missing catalogue and a missing record both give null here and share one report.
        Ingredient* record = catalogue ? catalogue->GetIngredientByType(type) : nullptr;
        if (!record) {
            n.Report("ingredient", "expected an ingredient of the catalogue (" + EnumName(type) + " has no record)");
            continue;
        }
        // A record that names a piece of its own gets it when the references are resolved, after this.
        if (!record->ingredientRigidBody) record->ingredientRigidBody = tpl;
    }
}

// Passes the same anchor as minimum and maximum, which pins the widget to one point of its parent
// and makes `size` its real size instead of an addition to a stretched width.
GameObject* Widget(World& world, const std::string& name, GameObject* parent, Vector2 anchor, Vector2 position,
                   Vector2 size) {
    return CreateWidget(world, name, parent, anchor, anchor, position, size);
}

// Makes one drawn state of a view button: a coloured plate with its label as a child. The plate is
// returned, so switching that one object on or off takes the label with it. BuildViews lays two of
// these over each other in every button.
GameObject* Look(World& world, const std::string& name, GameObject* button, Vector2 size, Color plate,
                 const std::string& label, Color textColor) {
    GameObject* look = Widget(world, name, button, {0.5f, 0.5f}, {0, 0}, size);
    auto* image = look->AddComponent<Image>();
    image->color = plate;
    image->sprite = "rounded_button";
    image->raycastTarget = false;  // the button's own plate takes the presses
    GameObject* text = Widget(world, "Label", look, {0.5f, 0.5f}, {0, 0}, size);
    auto* t = text->AddComponent<Text>();
    t->text = label;
    t->fontSize = 20;
    t->bold = true;
    t->color = textColor;
    return look;
}

// Makes the canvas, the selector on it and one button per entry of "views". Both machine objects
// must exist already, since the views keep links to them and the pointers are dereferenced without
// a null check.
void BuildViews(SceneContext& ctx, const SceneNode& section, GameObject* coffeeCorner, GameObject* blender) {
    World& world = ctx.world();
    SceneNode layout = section["viewButtons"];
    // Measured up from the bottom of the safe area. With the shelf's default design the bar ends
    // at 6 + 96 = 102, so 134 puts the row above it; raise this value along with a taller bar.
    const float y = layout.Float("y", 134, 0, 2000);
    const Vector2 size = layout.Vec2("size", {140, 44});
    const float spacing = layout.Float("spacing", 12, 0, 500);
    const Color normal = layout.Color("color", {0.98f, 0.94f, 0.86f, 1});
    const Color selected = layout.Color("selectedColor", {0.85f, 0.45f, 0.25f, 1});
    const Color text = layout.Color("textColor", {0.18f, 0.12f, 0.08f, 1});
    const Color selectedText = layout.Color("selectedTextColor", {1, 1, 1, 1});

    GameObject* root = world.CreateObject("MachineViewsCanvas");
    root->AddComponent<RectTransform>();
    auto* canvas = root->AddComponent<Canvas>();
    canvas->referenceResolution = kDesignScreen;
    canvas->FitToScreen();  // the buttons are placed in the screen's rectangle
    canvas->sortingOrder = layout.Int("canvasSortingOrder", -1);  // with the shelf, under the menus
    auto* selector = root->AddComponent<MachineButtonControllerUI>();
    // The row keeps to the safe area, as the shelf under it does.
    GameObject* safe = platform::CreateStretchedWidget(world, "MachineViewsSafeArea", root);
    safe->AddComponent<SafeArea>();

    SceneNode views = section.OptionalList("views");
    std::set<CameraStateType> seen;
    const float count = static_cast<float>(views.size());
    for (size_t i = 0; i < views.size(); ++i) {
        SceneNode v = views[i];
        MachineButtonData data;
        data.cameraStateType = v.Enum("state", CameraStateType::Front);
        // insert gives false as its second value when the state is already in the set, which is
        // how a repeated camera state is noticed.
        if (!seen.insert(data.cameraStateType).second)
            v.Report("state", "expected one view per camera state (" + EnumName(data.cameraStateType) + " is given twice)");
        const std::string machine = v.String("machine");
        // A view without a machine, such as one that shows only the counter, leaves machineObject
        // as MachineButtonData made it. Only a name that is neither empty nor one of these two is
        // reported.
        if (machine == "coffeeCorner") data.machineObject = *coffeeCorner;
        else if (machine == "blender") data.machineObject = *blender;
        else if (!machine.empty()) v.Report("machine", "expected coffeeCorner or blender (found \"" + machine + "\")");
        // The label falls back to the state's name, and it also becomes part of the button
        // object's name.
        const std::string label = v.String("label", EnumName(data.cameraStateType));
        // Centres the row on the anchor: the entry's distance from the middle index times the
        // pitch. With the defaults the pitch is 140 + 12 = 152, so three views stand at -152, 0
        // and 152, and two at -76 and 76. The count is a float so that the half step of an even
        // row is kept.
        const float x = (static_cast<float>(i) - (count - 1) * 0.5f) * (size.x + spacing);
        GameObject* button = Widget(world, "View " + label, safe, {0.5f, 0}, {x, y}, size);
        auto* plate = button->AddComponent<Image>();
        plate->color = {1, 1, 1, 0};  // invisible: the looks below show the state
        button->AddComponent<InterfaceArea>();
        // `data.button` receives the Normal look, not the object that carries the Button
        // component. The two looks can therefore be switched while the object that takes the
        // clicks stays active.
        data.button = Look(world, "Normal", button, size, normal, label, text);
        data.selectedIcone = Look(world, "Selected", button, size, selected, label, selectedText);
        // Both looks have the same place and size, so one has to be hidden; every view starts out
        // unselected.
        data.selectedIcone->SetActive(false);
        auto* click = button->AddComponent<Button>();
        Ref<MachineButtonControllerUI> ref(*selector);
        const int index = static_cast<int>(i);
        // The selector is held through a Ref that is tested on each click, so a click that comes
        // after the selector is gone does nothing. The index is copied, as the loop variable does
        // not outlive the loop.
        click->onClick.AddListener([ref, index] {
            if (ref) ref->OnButtonClick(index);
        });
        // No path through the loop skips this line, so the order of machineDatas follows the list
        // in the scene and the index captured above finds its own entry. A `continue` added
        // earlier in the loop would break that match.
        selector->machineDatas.push_back(data);
    }
    ctx.AddObject("MachineViewsCanvas", root, section);
}

}  // namespace

// Builds in order of need: the pieces first, so their templates are registered and the catalogue's
// records filled in, then the two machines, then the views that link to them, and the tap routing
// last.
void BuildMachinesSection(SceneContext& ctx) {
    SceneNode section = ctx.Section("machines");
    World& world = ctx.world();
    ReadPieces(ctx, section);
    // The pieces and their walls meet only each other: nothing else is ever near them where it
    // would show, and the machines' drop targets need not hear of every piece that falls through.
    Physics& physics = world.system<Physics>();
    // Runs through all 32 layers and leaves out the pair of the layer with itself; with that pair
    // ignored too, the pieces would fall through their walls and each other.
    for (int layer = 0; layer < 32; ++layer)
        if (layer != TextResources::LAYER_IGNORE_ALL) physics.IgnoreLayerCollision(TextResources::LAYER_IGNORE_ALL, layer);
    // They only show: how they fall and pile changes nothing of the play (a machine counts what it
    // was given), so a run that nothing draws does not simulate them.
    physics.SetCosmeticLayer(TextResources::LAYER_IGNORE_ALL);

    auto* manager = world.CreateObject("MachineManager")->AddComponent<MachineManager>();

    // Common parent of the coffee machine and the milk jug, so a view that names "coffeeCorner"
    // gets one object that holds both. The blender has no parent and is its own view object.
    GameObject* corner = world.CreateObject("CoffeeCorner");
    SceneNode cm = section["coffeeMachine"];
    CoffeeMachineDesign cd;
    ReadLook(cm, cd.look);
    cd.brewDuration = cm.Float("brewDuration", cd.brewDuration, 0.01f, 60);
    cd.makeCoffeeDuration = cm.Float("makeCoffeeDuration", cd.makeCoffeeDuration, 0.01f, 60);
    cd.coffeeAmountForOneExpresso = cm.Int("coffeeAmountForOneExpresso", cd.coffeeAmountForOneExpresso, 1, 500);
    cd.coffeePeacesFullAmount = cm.Int("coffeePeacesFullAmount", cd.coffeePeacesFullAmount, 1, 2000);
    cd.coffeeHandlerDuration = cm.Float("coffeeHandlerDuration", cd.coffeeHandlerDuration, 0.01f, 10);
    cd.coffeeHandlerBrewingRot = cm.Vec3("coffeeHandlerBrewingRot", cd.coffeeHandlerBrewingRot);
    cd.coffeeHandlerMakeCoffeRot = cm.Vec3("coffeeHandlerMakeCoffeRot", cd.coffeeHandlerMakeCoffeRot);
    manager->coffeeMachine = MakeCoffeeMachine(world, cd, &corner->transform());

    SceneNode mj = section["milkJug"];
    MilkJugDesign jd;
    jd.position = mj.Vec3("position", jd.position);
    jd.rotation = mj.Vec3("rotation", jd.rotation);
    jd.milkPouringDuration = mj.Float("milkPouringDuration", jd.milkPouringDuration, 0.01f, 60);
    jd.milkPackagePouringAnimDuration =
        mj.Float("milkPackagePouringAnimDuration", jd.milkPackagePouringAnimDuration, 0.01f, 60);
    jd.milkCupHeatingDuration = mj.Float("milkCupHeatingDuration", jd.milkCupHeatingDuration, 0.01f, 60);
    jd.milkCupTransitionPositionDuration =
        mj.Float("milkCupTransitionPositionDuration", jd.milkCupTransitionPositionDuration, 0.01f, 60);
    // The result is not kept: the jug belongs to the corner, and the manager is linked only to the
    // two machines.
    MakeMilkJug(world, jd, &corner->transform());
    ctx.AddObject("CoffeeCorner", corner, section);

    SceneNode bl = section["blender"];
    BlenderDesign bd;
    ReadLook(bl, bd.look);
    bd.blendDuration = bl.Float("blendDuration", bd.blendDuration, 0.01f, 60);
    bd.blendSpeed = bl.Float("blendSpeed", bd.blendSpeed, 0, 5000);
    bd.destroyObjMultiplier = bl.Float("destroyObjMultiplier", bd.destroyObjMultiplier, 0, 10);
    BlenderMachine* blender = MakeBlender(world, bd, nullptr);
    manager->blenderMachine = *blender;
    ctx.AddObject("Blender", &blender->gameObject(), section);

    BuildViews(ctx, section, corner, &blender->gameObject());

    auto* input = world.CreateObject("InputManager")->AddComponent<InputManager>();
    SceneNode layers = section.OptionalList("tapLayers");
    // A missing list and an empty one are treated alike: taps then reach these three layers.
    if (layers.size() == 0) {
        input->interactionLayer = LayerMask(TextResources::LAYER_INTERACTABLE) |
                                  LayerMask(TextResources::LAYER_MACHINE_BUTTON) |
                                  LayerMask(TextResources::LAYER_PURCHESE_SIGN);
    }
    for (size_t i = 0; i < layers.size(); ++i) {
        // The fallback of -1 lies outside the range, so an entry that gives no number fails the
        // test below. A list of 8 and 40 adds layer 8 and reports 40; a refused entry adds nothing
        // to the mask.
        const int layer = layers[i].AsInt(-1);
        if (layer < 0 || layer > 31) layers[i].Report("expected a layer number from 0 to 31");
        else input->interactionLayer |= LayerMask(layer);
    }
}
