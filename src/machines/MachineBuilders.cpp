// Building the machines corner from its authored values.
#include "machines/MachineBuilders.h"

#include "core/TextResources.h"
#include "cups/MilkCupController.h"
#include "machines/BlenderMachine.h"
#include "machines/CoffeeMachine.h"
#include "machines/MachineButton.h"
#include "platform/Physics.h"
#include "platform/Render.h"

using namespace platform;

namespace {

// Builds the coffee machine, the blender and the milk jug in code, each as a tree of simple meshes
// under one root. The small helpers create a node, give it a mesh or a collider and return it, so
// calls can be nested. Each Make function places the root, adds a trigger box as drop target,
// builds the parts in the root's local space, and stores the moving ones in the controller
// component together with the timings of the design. For the two machines, ApplyLook and
// AddButtons carry over the shared settings. Parts that a routine shows later are mostly built
// inactive.
const Color kSteel{0.72f, 0.74f, 0.78f, 1};
const Color kDark{0.22f, 0.22f, 0.25f, 1};
// The low alpha is for the hopper and the jar, whose contents have to show through.
const Color kGlass{0.78f, 0.9f, 0.96f, 0.35f};
const Color kChrome{0.82f, 0.84f, 0.88f, 1};
const Color kFace{0.97f, 0.96f, 0.92f, 1};

// The position is relative to the parent, so a whole machine moves with its root.
GameObject* Node(World& world, const std::string& name, Transform* parent, Vector3 localPos) {
    GameObject* go = world.CreateObject(name, parent);
    go->transform().SetLocalPosition(localPos);
    return go;
}

// The renderer type is a parameter because liquids need a SkinnedMeshRenderer, whose blend shape
// weight sets their level, while other parts take the plain one.
template <class R = MeshRenderer>
R* Mesh(GameObject* go, MeshKind kind, Vector3 size, Color color, Vector3 offset = Vector3(0)) {
    auto* r = go->AddComponent<R>();
    r->mesh = kind;
    r->size = size;
    // Shifts the mesh against its node. The cup is 0.11 high with an offset of 0.055, so its base
    // lies at the node's origin.
    r->offset = offset;
    r->material().SetColor(Material::kBaseColor, color);
    return r;
}

GameObject* Part(World& world, const std::string& name, Transform* parent, Vector3 localPos, MeshKind kind,
                 Vector3 size, Color color) {
    GameObject* go = Node(world, name, parent, localPos);
    Mesh(go, kind, size, color);
    return go;
}

/// A metal or glass part catches the light.
MeshRenderer* Shiny(MeshRenderer* r, float strength = 0.8f, float rim = 0.15f) {
    // One colour carries two values: the highlight strength in red, green and blue, and the rim in
    // alpha.
    r->material().SetColor(Material::kSpecColor, Color{strength, strength, strength, rim});
    return r;
}

/// A part turned so that its mesh's y axis points along -z (a dial or a ring facing the camera).
GameObject* FacingPart(World& world, const std::string& name, Transform* parent, Vector3 localPos, MeshKind kind,
                       Vector3 size, Color color) {
    GameObject* go = Part(world, name, parent, localPos, kind, size, color);
    // Sizes are given before the turn, so the gauge's y size of 0.01 becomes its depth towards the
    // camera.
    go->transform().SetLocalRotation(Euler({-90, 0, 0}));
    return go;
}

/// A static wall that only the pieces meet.
void Wall(World& world, Transform* parent, Vector3 localPos, Vector3 size) {
    GameObject* go = Node(world, "Wall", parent, localPos);
    // The pieces from MakePieceTemplate are on this same layer; changing one without the other can
    // let them fall through the walls.
    go->SetLayer(TextResources::LAYER_IGNORE_ALL);
    // A collider without a mesh or a Rigidbody: unseen and fixed in place.
    go->AddComponent<BoxCollider>()->size = size;
}

/// An open box of walls around a floor at local height `floorY`: the hopper, the jar.
void Basin(World& world, Transform* parent, Vector3 centre, Vector3 inner, float floorY) {
    const float t = 0.02f;
    // The floor reaches well below what shows: a piece falls up to 7 cm a step, and one whose
    // centre got past the middle of a thin floor would be pushed out underneath it.
    const float floor = 0.12f;
    // The floor's top lies at floorY and centre.y cancels out. For the hopper, 0.85 - 0.06 puts
    // the slab's middle at 0.79, so it spans 0.73 to 0.85.
    Wall(world, parent, centre + Vector3(0, floorY - floor * 0.5f - centre.y, 0), {inner.x + 2 * t, floor, inner.z + 2 * t});
    const float h = inner.y;
    // The walls stand on the floor's top: with floorY 0.85 and an inner height of 0.4 they run
    // from 0.85 to 1.25, again whatever centre.y is.
    const float midY = floorY - centre.y + h * 0.5f;
    // The wall's middle lies half a thickness outside the inner space: for a width of 0.28 it is
    // at 0.15, which leaves the inner face at 0.14. These two walls are longer by 2 * t to close
    // the corners, and the other two fit between them.
    Wall(world, parent, centre + Vector3(-(inner.x + t) * 0.5f, midY, 0), {t, h, inner.z + 2 * t});
    Wall(world, parent, centre + Vector3((inner.x + t) * 0.5f, midY, 0), {t, h, inner.z + 2 * t});
    Wall(world, parent, centre + Vector3(0, midY, -(inner.z + t) * 0.5f), {inner.x, h, t});
    Wall(world, parent, centre + Vector3(0, midY, (inner.z + t) * 0.5f), {inner.x, h, t});
}

/// A rising puff of steam, switched on and off by the routines.
GameObject* Steam(World& world, Transform* parent, Vector3 localPos) {
    GameObject* go = Node(world, "Steam", parent, localPos);
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->loop = true;
    ps->startSpeed = 0.15f;
    ps->startSize = 0.03f;
    ps->startLifetime = 1.2f;
    ps->emissionRate = 12;
    ps->burstCount = 3;
    // Negative gravity makes the puffs rise.
    ps->gravityModifier = -0.05f;
    ps->startColor = ParticleColor(Color{1, 1, 1, 0.7f}, Color{0.9f, 0.9f, 0.92f, 0.4f});
    go->AddComponent<ParticleSystemRenderer>()->material().SetColor(Material::kBaseColor, {1, 1, 1, 0.6f});
    // Starts hidden, since the looping system is meant to run only while a routine shows it.
    go->SetActive(false);
    return go;
}

/// The stream over a hopper or jar: its second material shows the falling ingredient.
MeshRenderer* Stream(World& world, Transform* parent, Vector3 localPos, float length) {
    GameObject* go = Node(world, "Stream", parent, localPos);
    MeshRenderer* r = Mesh(go, MeshKind::Cylinder, {0.03f, length, 0.03f}, {0.55f, 0.4f, 0.3f, 0.8f});
    // Becomes material 1, the one SpawnObjectsWithRigidbody gives the ingredient's texture;
    // without it the stream would keep its plain colour.
    r->materials.push_back(Material(Color{1, 1, 1, 0.8f}));
    go->SetActive(false);
    return r;
}

// Buttons are children of the machine with a collider as large as the visible box. The machine
// holds one pair of positions, so with several buttons the last one's values remain; ApplyLook
// switches the movement off in that case.
void AddButtons(World& world, Machine& machine, const MachineLook& look) {
    for (const MachineButtonDesign& b : look.buttons) {
        GameObject* go = Node(world, b.name, &machine.transform(), b.position);
        go->SetLayer(TextResources::LAYER_MACHINE_BUTTON);
        go->AddComponent<BoxCollider>()->size = b.size;
        // Base and emission colour both start as the idle colour, because DisableButton has no
        // effect until a button has been pressed.
        Mesh(go, MeshKind::Box, b.size, look.disableColor)->material().SetColor(Material::kEmissionColor,
                                                                                  look.disableColor);
        auto* button = go->AddComponent<MachineButton>();
        button->buttonId = b.buttonId;
        button->desiredMachineType = b.desiredMachineType;
        // The idle look is where the button was authored; the working look sinks it a little.
        machine.disabledPosition = b.position;
        machine.enabledPosition = b.position + look.pressedOffset;
    }
}

void ApplyLook(Machine& m, const MachineLook& look) {
    // A world position, unlike those of the parts: the parent does not shift where the machine
    // stands.
    m.transform().SetPosition(look.position);
    m.transform().SetRotation(Euler(look.rotation));
    m.gameObject().SetLayer(TextResources::LAYER_MACHINE);
    m.spawnDuration = look.spawnDuration;
    m.interactableIngredientsType = look.accepts;
    m.enabledColor = look.enabledColor;
    m.disableColor = look.disableColor;
    m.changeButtonColor = true;
    // The looks hold one position for the machine, so only a machine with one button moves it.
    m.changeButtonPosition = look.changeButtonPosition && look.buttons.size() == 1;
    // The coffee machine has two buttons by default and so keeps them still even if its look asks
    // for movement; the blender's single button may move.
    m.buttonTransitionDuration = look.buttonTransitionDuration;
}

}  // namespace

// The ids must match CoffeeMachine::HandleButtonInteraction, where 0 brews and 1 is only
// remembered. The button depth fits the column built in MakeCoffeeMachine: its front face is at
// -0.22, and a button centred at -0.24 and 0.03 deep starts at -0.225, just in front of it.
CoffeeMachineDesign::CoffeeMachineDesign() {
    look.accepts = {IngredientType::CoffeeBeans};
    look.bodyColor = {0.82f, 0.33f, 0.3f, 1};
    look.buttons = {{"BrewButton", 0, MachineType::CoffeeMachine, {0.19f, 0.62f, -0.24f}, {0.08f, 0.08f, 0.03f}},
                    {"SteamButton", 1, MachineType::CoffeeMachine, {0.19f, 0.5f, -0.24f}, {0.08f, 0.05f, 0.03f}}};
}

BlenderDesign::BlenderDesign() {
    look.accepts = {IngredientType::BlueBerry};
    look.bodyColor = {0.36f, 0.6f, 0.82f, 1};
    // The base's front face is at z -0.15, and half the button's depth of 0.03 puts its middle at
    // -0.165, so its back touches the base.
    look.buttons = {{"BlendButton", 0, MachineType::Blender, {0, 0.1f, -0.165f}, {0.09f, 0.06f, 0.03f}}};
}

// The design is captured by value, so the template can go on making pieces after the caller's
// design is gone.
Template MakePieceTemplate(const PieceDesign& design) {
    return Template{design.name, [design](World& world) {
                        GameObject* go = world.CreateObject(design.name);
                        go->SetLayer(TextResources::LAYER_IGNORE_ALL);
                        // The mesh takes a diameter and the collider a radius, so both spheres
                        // have the same extent.
                        Mesh(go, MeshKind::Sphere, Vector3(design.radius * 2), design.color);
                        go->AddComponent<SphereCollider>()->radius = design.radius;
                        auto* rb = go->AddComponent<Rigidbody>();
                        rb->mass = design.mass;
                        rb->drag = 0.1f;
                        // A plain ball looks the same turned: it slides instead of rolling, and a
                        // heap of them is solved without rolling friction.
                        rb->freezeRotation = true;
                        return go;
                    }};
}

// Children are placed in the root's local space, with -z as the front. Several heights and depths
// depend on each other, so moving the hopper, head or cup means moving what sits on or in it as
// well.
CoffeeMachine* MakeCoffeeMachine(World& world, const CoffeeMachineDesign& d, Transform* parent) {
    GameObject* root = world.CreateObject(d.name, parent);
    auto* m = root->AddComponent<CoffeeMachine>();
    ApplyLook(*m, d.look);
    // The drop target: a trigger, so the falling pieces pass through it.
    auto* target = root->AddComponent<BoxCollider>();
    // With the centre at half its height, the box reaches from the ground to 1.2, so a drop on the
    // hopper counts too.
    target->size = {0.6f, 1.2f, 0.5f};
    target->center = {0, 0.6f, 0};
    target->isTrigger = true;
    Transform* t = &root->transform();
    root->AddComponent<BlobShadow>()->radius = 0.42f;
    // An espresso machine: a housing at the back, a head over the cup with its gauge, a column of
    // buttons on the right, a steam wand on the left, all on a steel plinth with a drip tray.
    Part(world, "Body", t, {0, 0.43f, 0.12f}, MeshKind::RoundedBox, {0.6f, 0.76f, 0.26f}, d.look.bodyColor);
    // The head reaches forward to z -0.21 while the body ends at -0.01; the cup stands in the
    // space below this overhang.
    Part(world, "Head", t, {0, 0.72f, -0.03f}, MeshKind::RoundedBox, {0.6f, 0.2f, 0.36f}, d.look.bodyColor);
    // A slightly darker body colour sets the column apart from the housing.
    Part(world, "Button column", t, {0.19f, 0.5f, -0.1f}, MeshKind::RoundedBox, {0.18f, 0.34f, 0.24f},
         {d.look.bodyColor.r * 0.85f, d.look.bodyColor.g * 0.85f, d.look.bodyColor.b * 0.85f, 1});
    Shiny(Mesh(Node(world, "Plinth", t, {0, 0.025f, 0}), MeshKind::RoundedBox, {0.64f, 0.05f, 0.5f}, kChrome));
    Part(world, "Drip tray", t, {0, 0.052f, -0.14f}, MeshKind::Box, {0.3f, 0.008f, 0.2f}, kDark);
    Shiny(Mesh(Node(world, "Group head", t, {0, 0.6f, -0.14f}), MeshKind::Cylinder, {0.13f, 0.05f, 0.13f}, kChrome));
    // The head's front is at -0.21 and the gauge is 0.01 deep, so a middle of -0.215 sets it flat
    // against the head. Rim and needle follow at -0.218 and -0.224, each nearer to the camera, so
    // they are not covered.
    FacingPart(world, "Gauge", t, {-0.13f, 0.72f, -0.215f}, MeshKind::Cylinder, {0.11f, 0.01f, 0.11f}, kFace);
    FacingPart(world, "Gauge rim", t, {-0.13f, 0.72f, -0.218f}, MeshKind::Ring, {0.12f, 0.3f, 0.12f}, kChrome);
    Part(world, "Gauge needle", t, {-0.12f, 0.73f, -0.224f}, MeshKind::Box, {0.035f, 0.006f, 0.004f},
         {0.85f, 0.15f, 0.12f, 1})
        ->transform()
        .SetLocalRotation(Euler({0, 0, 35}));
    GameObject* wand = Part(world, "Steam wand", t, {-0.24f, 0.42f, -0.16f}, MeshKind::Cylinder, {0.018f, 0.3f, 0.018f},
                            kChrome);
    wand->transform().SetLocalRotation(Euler({0, 0, -12}));
    Part(world, "Steam knob", t, {-0.22f, 0.64f, -0.18f}, MeshKind::Sphere, {0.05f, 0.05f, 0.05f}, kDark);
    // the hopper on top: glass walls, pieces fall in from the spout above
    Shiny(Mesh(Node(world, "Hopper collar", t, {0, 0.83f, 0.02f}), MeshKind::RoundedBox, {0.34f, 0.04f, 0.34f}, kChrome));
    // Only the visible glass; the colliders that hold the pieces come from Basin.
    Shiny(Mesh(Node(world, "Hopper", t, {0, 0.98f, 0.02f}), MeshKind::RoundedBox, {0.31f, 0.28f, 0.31f}, kGlass), 0.9f,
          0.3f);
    Basin(world, t, {0, 0.94f, 0.02f}, {0.28f, 0.4f, 0.28f}, 0.85f);  // on the collar, where the pieces show
    // Must hold nothing but pieces: HasIngredients counts its children and BrewRoutine destroys
    // them from the first on.
    m->objectsHolder = Node(world, "Beans", t, Vector3(0));
    // At 1.2 the pieces appear just below the top of the basin walls at 1.25, so the random push
    // they get cannot carry them past the rim at the start.
    m->spawnTransform = Node(world, "Spout", t, {0, 1.2f, 0.02f});
    // A length of 0.16 around 1.12 makes the stream's upper end meet the spout at 1.2.
    m->tegllaMesh = Stream(world, t, {0, 1.12f, 0.02f}, 0.16f);
    // the handle on the group head
    GameObject* handle = Node(world, "Handle", t, {0, 0.56f, -0.24f});
    // Basket and grip are children of the handle, so they turn with it. The offset of 0.1 brings
    // the basket from the pivot at z -0.24 to -0.14, right under the group head.
    Shiny(Mesh(Node(world, "Basket", &handle->transform(), {0, 0.01f, 0.1f}), MeshKind::Cylinder, {0.12f, 0.04f, 0.12f},
               kChrome));
    Part(world, "Grip", &handle->transform(), {0.12f, 0, -0.02f}, MeshKind::RoundedBox, {0.22f, 0.045f, 0.05f}, kDark);
    // No rotation is set here, because MachineStart gives the handle its idle one.
    m->coffeeHandler = *handle;
    // the machine's own cup under the spout, with its drip, liquid, ripple and steam
    GameObject* cup = Node(world, "Cup", t, {0, 0.04f, -0.14f});
    Mesh(cup, MeshKind::Tumbler, {0.11f, 0.11f, 0.11f}, {0.97f, 0.97f, 0.95f, 1}, {0, 0.055f, 0});
    Part(world, "Cup handle", &cup->transform(), {0.055f, 0.06f, 0}, MeshKind::Torus, {0.06f, 0.1f, 0.065f},
         {0.97f, 0.97f, 0.95f, 1})
        ->transform()
        .SetLocalRotation(Euler({90, 0, 0}));
    m->coffeeCup = *cup;
    // Taken from the cup as built. MachineStart and EndRoutine write it back, so a value left at
    // zero would move the cup to the machine's origin.
    m->coffeeCupStartPosition = cup->transform().localPosition();
    GameObject* liquid = Node(world, "Liquid", &cup->transform(), {0, 0.005f, 0});
    // The liquid's base is at the node and its full height ends at 0.1, just below the cup's rim
    // at 0.11. It stays active here, as MachineStart hides it.
    m->liquidMesh = Mesh<SkinnedMeshRenderer>(liquid, MeshKind::Cylinder, {0.088f, 0.095f, 0.088f},
                                              {0.3f, 0.18f, 0.1f, 1}, {0, 0.0475f, 0});
    GameObject* ripple = Part(world, "Ripple", &cup->transform(), {0, 0.01f, 0}, MeshKind::Cylinder,
                              {0.08f, 0.004f, 0.08f}, {1, 1, 1, 0.5f});
    ripple->SetActive(false);
    m->rippleEffect = *ripple;
    m->rippleEffectStartPos = {0, 0.01f, 0};
    // The ripple climbs to 0.1, the top of the full liquid, so it ends on the surface. Both
    // positions are local to the cup.
    m->rippleEffectEndPos = {0, 0.1f, 0};
    GameObject* drop = Part(world, "Drip", t, {0, 0.3f, -0.14f}, MeshKind::Cylinder, {0.012f, 0.2f, 0.012f},
                            {0.3f, 0.18f, 0.1f, 1});
    drop->SetActive(false);
    m->coffeeDrop = *drop;
    m->gasEffect = Steam(world, t, {0, 0.2f, -0.14f});
    // The design's values replace the defaults of the class, so tuning belongs in the design.
    m->brewDuration = d.brewDuration;
    m->makeCoffeeDuration = d.makeCoffeeDuration;
    m->coffeeAmountForOneExpresso = d.coffeeAmountForOneExpresso;
    m->coffeePeacesFullAmount = d.coffeePeacesFullAmount;
    m->coffeeHandlerDuration = d.coffeeHandlerDuration;
    m->coffeeHandlerBrewingRot = d.coffeeHandlerBrewingRot;
    m->coffeeHandlerMakeCoffeRot = d.coffeeHandlerMakeCoffeRot;
    AddButtons(world, *m, d.look);
    return m;
}

// Built like the coffee machine: the visible jar is only a mesh, while Basin supplies the square
// of walls that holds the pieces.
BlenderMachine* MakeBlender(World& world, const BlenderDesign& d, Transform* parent) {
    GameObject* root = world.CreateObject(d.name, parent);
    auto* m = root->AddComponent<BlenderMachine>();
    ApplyLook(*m, d.look);
    auto* target = root->AddComponent<BoxCollider>();
    target->size = {0.4f, 0.9f, 0.4f};
    target->center = {0, 0.45f, 0};
    target->isTrigger = true;
    Transform* t = &root->transform();
    root->AddComponent<BlobShadow>()->radius = 0.26f;
    // A motor base with a collar, a glass jar with rims, a handle and a spout, blades at the bottom.
    Part(world, "Base", t, {0, 0.09f, 0}, MeshKind::RoundedBox, {0.3f, 0.18f, 0.3f}, d.look.bodyColor);
    Part(world, "Collar", t, {0, 0.2f, 0}, MeshKind::Cylinder, {0.27f, 0.04f, 0.27f}, kDark);
    Shiny(Mesh(Node(world, "Jar", t, {0, 0.41f, 0}), MeshKind::Cylinder, {0.25f, 0.4f, 0.25f}, kGlass), 0.9f, 0.35f);
    Part(world, "Jar rim", t, {0, 0.61f, 0}, MeshKind::Ring, {0.255f, 0.5f, 0.255f}, {0.9f, 0.94f, 0.96f, 1});
    GameObject* grip = Part(world, "Jar handle", t, {0.14f, 0.42f, 0}, MeshKind::Torus, {0.12f, 0.22f, 0.28f}, kDark);
    grip->transform().SetLocalRotation(Euler({90, 0, 0}));
    Part(world, "Jar spout", t, {-0.12f, 0.6f, 0}, MeshKind::Cone, {0.06f, 0.05f, 0.08f}, {0.9f, 0.94f, 0.96f, 1})
        ->transform()
        .SetLocalRotation(Euler({0, 0, 90}));
    // The floor at 0.22 is level with the blades' node and the liquid's base; the walls reach up
    // to 0.64, a little above the jar's rim at 0.61.
    Basin(world, t, {0, 0.41f, 0}, {0.2f, 0.42f, 0.2f}, 0.22f);
    GameObject* spinner = Node(world, "Blades", t, {0, 0.22f, 0});
    // The blades hang under this same object, so each batch needs a holder of its own: counted on
    // the spinner itself, the two blades would look like pieces and HasIngredients would stay
    // true.
    m->objectsHolder = *spinner;
    // Two crossed blades, tilted 8 degrees in opposite directions.
    for (float turn : {0.f, 90.f})
        Shiny(Mesh(Node(world, "Blade", &spinner->transform(), {0, 0.012f, 0}), MeshKind::Box, {0.16f, 0.008f, 0.025f},
                   kChrome))
            ->transform()
            .SetLocalRotation(Euler({turn == 0 ? 8.f : -8.f, turn, 0}));
    m->spawnTransform = Node(world, "Spout", t, {0, 0.78f, 0});
    // The product icon starts at the jar's rim.
    m->movingSpriteSpawnTransform = Node(world, "Pour", t, {0, 0.62f, 0});
    m->tegllaMesh = Stream(world, t, {0, 0.68f, 0}, 0.14f);
    GameObject* liquid = Node(world, "Liquid", t, {0, 0.22f, 0});
    // Half the height of 0.3 as offset puts the base on the basin floor at 0.22, and the full
    // liquid reaches 0.52.
    m->liquidMesh = Mesh<SkinnedMeshRenderer>(liquid, MeshKind::Cylinder, {0.21f, 0.3f, 0.21f}, {0.45f, 0.32f, 0.7f, 1},
                                              {0, 0.15f, 0});
    // Hidden already here, unlike the coffee machine's liquid, which its MachineStart hides.
    liquid->SetActive(false);
    // A thickness of 0.03 around 0.625 makes the lid's underside rest on the rim at 0.61. The cap
    // is its child, so both appear together.
    GameObject* lid = Part(world, "Lid", t, {0, 0.625f, 0}, MeshKind::Cylinder, {0.26f, 0.03f, 0.26f}, kDark);
    Part(world, "Lid cap", &lid->transform(), {0, 0.025f, 0}, MeshKind::Dome, {0.08f, 0.03f, 0.08f}, kDark);
    lid->SetActive(false);
    m->blanderLid = *lid;
    m->blendDuration = d.blendDuration;
    m->blendSpeed = d.blendSpeed;
    m->destroyObjMultiplier = d.destroyObjMultiplier;
    AddButtons(world, *m, d.look);
    return m;
}

// The jug is set up without ApplyLook or AddButtons: it has its own layer and no buttons, and
// takes position and timings straight from its design.
MilkCupController* MakeMilkJug(World& world, const MilkJugDesign& d, Transform* parent) {
    GameObject* root = world.CreateObject(d.name, parent);
    root->transform().SetPosition(d.position);
    root->transform().SetRotation(Euler(d.rotation));
    root->SetLayer(TextResources::LAYER_INTERACTABLE);
    auto* target = root->AddComponent<BoxCollider>();
    target->size = {0.5f, 0.6f, 0.4f};
    target->center = {0, 0.3f, 0};
    target->isTrigger = true;
    auto* jug = root->AddComponent<MilkCupController>();
    Transform* t = &root->transform();
    root->AddComponent<BlobShadow>()->radius = 0.22f;
    Part(world, "Heater", t, {0.12f, 0.03f, 0}, MeshKind::RoundedBox, {0.2f, 0.06f, 0.2f}, {0.62f, 0.2f, 0.18f, 1});
    // The plate is 0.008 thick around 0.062, so it rises just above the heater's top at 0.06.
    Part(world, "Hot plate", t, {0.12f, 0.062f, 0}, MeshKind::Cylinder, {0.15f, 0.008f, 0.15f}, kDark);
    // A steel pitcher: flared body, a pouring lip and a handle at the back.
    GameObject* body = Node(world, "Jug", t, d.milkCupFillPosition);
    // The offset of half the height puts the jug's base at its node, so the fill and heating
    // positions describe where the base stands.
    Shiny(Mesh(body, MeshKind::Tumbler, {0.14f, 0.16f, 0.14f}, kSteel, {0, 0.08f, 0}));
    Part(world, "Jug lip", &body->transform(), {-0.07f, 0.155f, 0}, MeshKind::Cone, {0.04f, 0.04f, 0.05f}, kSteel)
        ->transform()
        .SetLocalRotation(Euler({0, 0, 80}));
    Part(world, "Jug handle", &body->transform(), {0.07f, 0.09f, 0}, MeshKind::Torus, {0.07f, 0.12f, 0.11f}, kSteel)
        ->transform()
        .SetLocalRotation(Euler({90, 0, 0}));
    jug->milkCup = *body;
    // A child of the jug, so the milk and its ripple move along when the jug changes place.
    GameObject* milk = Node(world, "Milk", &body->transform(), {0, 0.005f, 0});
    jug->milkSkinnedMesh = Mesh<SkinnedMeshRenderer>(milk, MeshKind::Cylinder, {0.108f, 0.14f, 0.108f},
                                                     {0.97f, 0.96f, 0.92f, 1}, {0, 0.07f, 0});
    milk->SetActive(false);
    GameObject* ripple = Part(world, "Ripple", &body->transform(), {0, 0.01f, 0}, MeshKind::Cylinder,
                              {0.1f, 0.004f, 0.1f}, {1, 1, 1, 0.6f});
    ripple->SetActive(false);
    jug->rippleEffect = *ripple;
    jug->rippleEffectStartPos = {0, 0.01f, 0};
    // Equals the top of the full milk: 0.005 for the node plus a height of 0.14.
    jug->rippleEffectEndPos = {0, 0.145f, 0};
    GameObject* carton = Node(world, "Carton", t, d.milkPackageIdlePosition);
    Mesh(carton, MeshKind::RoundedBox, {0.07f, 0.16f, 0.07f}, {0.95f, 0.95f, 1, 1});
    // A box turned by 45 degrees and centred on the carton's top edge: its upper half shows as a
    // ridge about 0.035 high.
    Part(world, "Gable", &carton->transform(), {0, 0.08f, 0}, MeshKind::Box, {0.05f, 0.05f, 0.068f}, {0.95f, 0.95f, 1, 1})
        ->transform()
        .SetLocalRotation(Euler({0, 0, 45}));
    // The carton's front is at z -0.035 and the label is 0.002 thick, so at -0.036 it lies on the
    // surface without sinking in.
    Part(world, "Label", &carton->transform(), {0, 0, -0.036f}, MeshKind::Box, {0.06f, 0.07f, 0.002f},
         {0.3f, 0.55f, 0.9f, 1});
    carton->SetActive(false);
    jug->milkPackage = *carton;
    // Centred 0.24 above the jug's base with a length of 0.16, the stream runs from 0.32 down to
    // 0.16, the height of the jug's rim. It belongs to the root and stays there when the jug
    // moves.
    GameObject* stream = Part(world, "MilkStream", t, d.milkCupFillPosition + Vector3(0, 0.24f, 0), MeshKind::Cylinder,
                              {0.014f, 0.16f, 0.014f}, {0.97f, 0.96f, 0.92f, 1});
    stream->SetActive(false);
    jug->milkDrop = *stream;
    GameObject* dial = Part(world, "Thermometer", t, {0.2f, 0.26f, 0.06f}, MeshKind::Cylinder,
                            {0.1f, 0.01f, 0.1f}, {0.97f, 0.97f, 0.95f, 1});
    dial->transform().SetLocalRotation(Euler({-90, 0, 0}));
    FacingPart(world, "Thermometer rim", t, {0.2f, 0.26f, 0.058f}, MeshKind::Ring, {0.11f, 0.3f, 0.11f}, kSteel);
    // The node is the pivot. The hand is 0.044 long and shifted by half of that, so it turns about
    // its end and not its middle.
    GameObject* needle = Node(world, "Needle", t, {0.2f, 0.26f, 0.05f});
    Part(world, "Hand", &needle->transform(), {0, 0.022f, 0}, MeshKind::Box, {0.006f, 0.044f, 0.004f},
         {0.85f, 0.15f, 0.12f, 1});
    // Starts at the cold end of its range, the same value the controller gets below as its start
    // rotation.
    needle->transform().SetLocalRotation(Euler(d.tempChronographStartRot));
    jug->thermometerChronograph = *needle;
    // Fixed above the heating position, not attached to the jug.
    jug->gasEffect = Steam(world, t, d.milkCupHeatingPosition + Vector3(0, 0.2f, 0));
    jug->milkPouringDuration = d.milkPouringDuration;
    jug->milkPackagePouringAnimDuration = d.milkPackagePouringAnimDuration;
    jug->milkCupHeatingDuration = d.milkCupHeatingDuration;
    jug->milkCupTransitionPositionDuration = d.milkCupTransitionPositionDuration;
    // These positions are local to the root, the space in which the jug and the carton were placed
    // above; world coordinates would not fit.
    jug->milkCupFillPosition = d.milkCupFillPosition;
    jug->milkCupHeatingPosition = d.milkCupHeatingPosition;
    jug->milkPackageIdlePosition = d.milkPackageIdlePosition;
    jug->milkPackagePouringPosition = d.milkPackagePouringPosition;
    jug->milkPackageIdleRotation = d.milkPackageIdleRotation;
    jug->milkPouringRotation = d.milkPouringRotation;
    jug->tempChronographStartRot = d.tempChronographStartRot;
    jug->tempChronographEndRot = d.tempChronographEndRot;
    return jug;
}
