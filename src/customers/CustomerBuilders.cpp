// Builders of the customer side's scene objects.
#include "customers/CustomerBuilders.h"

#include <algorithm>
#include <cassert>
#include <memory>
#include <optional>

#include "core/TextResources.h"
#include "customers/Character.h"
#include "customers/CustomerController.h"
#include "customers/CustomerManager.h"
#include "customers/PurchaseSign.h"
#include "effects/LookAtCamera.h"
#include "platform/Physics.h"
#include "platform/Render.h"
#include "platform/Ui.h"

using platform::Color;
using platform::GameObject;
using platform::Vector3;

namespace {

// Adds one more renderer to `go` on each call, so a figure or a sign is built from several meshes
// on a single object, told apart only by `offset`. Parts added this way move with the object and
// cannot be rotated on their own.
platform::MeshRenderer* AddMesh(GameObject* go, platform::MeshKind kind, Vector3 size, Vector3 offset, Color color) {
    auto* r = go->AddComponent<platform::MeshRenderer>();
    r->mesh = kind;
    r->size = size;
    r->offset = offset;
    r->material().SetColor(platform::Material::kBaseColor, color);
    return r;
}

// The palettes a figure's looks are drawn from.
const Color kSkins[] = {{0.98f, 0.84f, 0.7f, 1}, {0.92f, 0.72f, 0.55f, 1}, {0.78f, 0.56f, 0.4f, 1},
                        {0.6f, 0.42f, 0.3f, 1}, {0.42f, 0.3f, 0.22f, 1}};
const Color kHair[] = {{0.12f, 0.09f, 0.08f, 1}, {0.38f, 0.24f, 0.14f, 1}, {0.85f, 0.7f, 0.4f, 1},
                       {0.7f, 0.3f, 0.15f, 1}, {0.75f, 0.75f, 0.78f, 1}, {0.3f, 0.35f, 0.6f, 1}};
const Color kHats[] = {{0.2f, 0.3f, 0.5f, 1}, {0.8f, 0.75f, 0.6f, 1}, {0.55f, 0.2f, 0.25f, 1},
                       {0.25f, 0.45f, 0.3f, 1}};
const Color kFeature{0.12f, 0.08f, 0.07f, 1};  // eyes, brows, mouth

// N is deduced from the array, so a palette can grow without a change here. The index relies on
// the integer Range leaving out its upper end. Each call takes one draw from `r`, and a new
// palette size changes the looks a seed gives.
template <size_t N>
Color Pick(platform::Random& r, const Color (&palette)[N]) {
    return palette[static_cast<size_t>(r.Range(0, static_cast<int>(N)))];
}

// A factor above 1 brightens, with each channel capped at 1 and alpha kept: red 0.98 at 1.1 would
// be 1.078 and becomes 1.
Color Shade(Color c, float f) { return {std::min(c.r * f, 1.f), std::min(c.g * f, 1.f), std::min(c.b * f, 1.f), c.a}; }

// A figure: a body of its own height and build with arms, a head with a face (eyes, brows, a
// mouth) looking along +z, and a hair style or a hat, drawn from the cosmetic `looks` source.
Character* MakeFigure(platform::World& world, GameObject* root, int index, Color color, const CustomerLook& look,
                      platform::Random& looks) {
    GameObject* figure = world.CreateObject("Figure " + std::to_string(index), &root->transform());
    figure->AddComponent<CharacterController>();
    figure->AddComponent<platform::Animator>()->controller = "customer";
    // The draws from `looks` run in a fixed order: height, build, shirt, skin, hair colour, style,
    // a hat colour if needed, and the blink seed. The source is shared by all figures of the
    // template, so adding, dropping or moving a draw changes every look after it for the same
    // seed.
    const float tall = looks.Range(0.88f, 1.12f);
    const float broad = looks.Range(0.85f, 1.2f);
    const Color shirt = Shade(color, looks.Range(0.85f, 1.1f));
    const Color skin = Pick(looks, kSkins);
    // The capsule mesh is two units tall at unit size: half the height as its y size.
    AddMesh(figure, platform::MeshKind::Capsule, {0.6f * broad, 0.7f * tall, 0.6f * broad}, {0, 0.7f * tall, 0}, shirt);
    const float shoulder = 1.05f * tall;
    // The sideways offset grows with the build so that the arms stay beside the body: 0.37 at
    // broad = 1, 0.432 at 1.2.
    for (float side : {-1.f, 1.f})
        AddMesh(figure, platform::MeshKind::Capsule, {0.16f, 0.26f, 0.16f},
                {side * (0.31f * broad + 0.06f), shoulder - 0.2f, 0}, Shade(shirt, 0.85f));
    // The body is two units times 0.7 * tall high and stands on y = 0, so its top is at 1.4 *
    // tall. The head's centre sits 0.25 above that, at 1.65 for tall = 1, and hair, hat and face
    // are placed from it.
    const float headY = 1.4f * tall + 0.25f;
    AddMesh(figure, platform::MeshKind::Sphere, {0.45f, 0.45f, 0.45f}, {0, headY, 0}, skin);

    // Hair or a hat.
    const Color hair = Pick(looks, kHair);
    // The hair colour is drawn before the style, even for a bald or hatted figure, because the
    // brows are tinted from it below. Values 0 to 3 have their own case and 4 falls to the hat.
    switch (looks.Range(0, 5)) {
        case 0: break;  // none
        case 1:         // short
            AddMesh(figure, platform::MeshKind::Sphere, {0.48f, 0.3f, 0.48f}, {0, headY + 0.1f, -0.02f}, hair);
            break;
        case 2:  // a bun
            AddMesh(figure, platform::MeshKind::Sphere, {0.48f, 0.3f, 0.48f}, {0, headY + 0.1f, -0.02f}, hair);
            AddMesh(figure, platform::MeshKind::Sphere, {0.2f, 0.2f, 0.2f}, {0, headY + 0.22f, -0.16f}, hair);
            break;
        case 3:  // long
            AddMesh(figure, platform::MeshKind::Sphere, {0.5f, 0.32f, 0.5f}, {0, headY + 0.09f, -0.02f}, hair);
            AddMesh(figure, platform::MeshKind::Box, {0.42f, 0.4f, 0.14f}, {0, headY - 0.12f, -0.17f}, hair);
            break;
        default: {  // a hat with a brim
            // This extra draw happens for hats only, so a hatted figure uses one more number from
            // the source than the others.
            const Color hat = Pick(looks, kHats);
            AddMesh(figure, platform::MeshKind::Cylinder, {0.62f, 0.03f, 0.62f}, {0, headY + 0.15f, 0}, hat);
            AddMesh(figure, platform::MeshKind::Cylinder, {0.38f, 0.2f, 0.38f}, {0, headY + 0.25f, 0}, hat);
            break;
        }
    }

    // The Animator is already on the figure, as Character::Awake looks for it on the same object
    // and fires the walk trigger through it.
    auto* character = figure->AddComponent<Character>();
    // The face, on the front of the head.
    // Big enough to read from behind the counter.
    const float faceZ = 0.2f;
    // Both eyes need the same height: Character::Start reads the open height from the left eye,
    // and blinking writes it to both. Here 0.11 open becomes 0.0132 shut.
    character->leftEye = *AddMesh(figure, platform::MeshKind::Sphere, {0.09f, 0.11f, 0.05f},
                                  {-0.085f, headY + 0.03f, faceZ}, kFeature);
    character->rightEye = *AddMesh(figure, platform::MeshKind::Sphere, {0.09f, 0.11f, 0.05f},
                                   {0.085f, headY + 0.03f, faceZ}, kFeature);
    // The y offset given here is the rest height from which Character::ShowFace measures each
    // mood's drop, and the 0.1 by 0.03 size equals its neutral mouth, so the first neutral face
    // changes nothing.
    character->mouth = *AddMesh(figure, platform::MeshKind::Box, {0.1f, 0.03f, 0.03f},
                                {0, headY - 0.09f, faceZ + 0.005f}, Shade(kFeature, 2.2f));
    GameObject* brows[2];
    for (int i = 0; i < 2; ++i) {
        // Unlike eyes and mouth, each brow is an object of its own, because ShowFace tilts it by
        // its transform. Its mesh has no offset, so it turns about its own centre.
        brows[i] = world.CreateObject(i == 0 ? "Left Brow" : "Right Brow", &figure->transform());
        brows[i]->transform().SetLocalPosition({i == 0 ? -0.085f : 0.085f, headY + 0.11f, faceZ - 0.01f});
        AddMesh(brows[i], platform::MeshKind::Box, {0.1f, 0.025f, 0.03f}, {0, 0, 0}, Shade(hair, 0.8f));
    }
    // Index 0 is the brow at negative x. ShowFace gives the right brow the opposite tilt, so
    // swapping the two would turn an angry frown into raised inner ends.
    character->leftBrow = *brows[0];
    character->rightBrow = *brows[1];
    // One draw seeds the figure's own blink source, so later blinking takes nothing from the
    // stream that dresses the next figures.
    character->SeedLooks(static_cast<uint64_t>(looks.Range(0, 1 << 30)));

    GameObject* hand = world.CreateObject("Hand", &figure->transform());
    hand->transform().SetLocalPosition(look.handOffset);
    character->characterCupHolder = *hand;
    figure->SetActive(false);  // the customer shows one figure per visit
    return character;
}

}  // namespace

platform::Template MakeCustomerTemplate(const CustomerLook& look) {
    assert(!look.figureColors.empty() && "a customer needs at least one figure");
    // Every customer of the template looks different: their looks come, in order, from one cosmetic
    // source of the world they are made in, so a day's customers are the same for a seed.
    auto looks = std::make_shared<std::optional<platform::Random>>();
    // `look` is captured by copy, so the caller's value need not outlive the template. `looks` is
    // a shared pointer, so copies of the template continue one sequence instead of repeating it.
    return platform::Template{"Customer", [look, looks](platform::World& world) {
        // The world is known only when the first customer is made, so the source is created then
        // and kept for later ones.
        if (!*looks) looks->emplace(world.CosmeticRandom("customer looks"));
        GameObject* root = world.CreateObject("Customer");
        root->AddComponent<platform::BlobShadow>()->radius = 0.5f;
        auto* customer = root->AddComponent<CustomerController>();
        customer->moveSpeed = look.moveSpeed;
        customer->happyIcone = look.happyIcone;
        customer->angryIcone = look.angryIcone;
        customer->sadIcone = look.sadIcone;
        customer->normalIcone = look.normalIcone;
        // All figures are built up front and hidden, in the order of the colours: the three
        // default colours give three children per customer.
        for (size_t i = 0; i < look.figureColors.size(); ++i)
            customer->characters.push_back(
                MakeFigure(world, root, static_cast<int>(i), look.figureColors[i], look, **looks));

        GameObject* bubble = world.CreateObject("Order Bubble", &root->transform());
        bubble->transform().SetLocalPosition(look.bubbleOffset);
        auto* bubbleBack = bubble->AddComponent<platform::Image>();
        bubbleBack->sprite = "bubble";
        // The bubble is a solid disc in the room too; it turns, with the order or mood picture on
        // it, to face the camera of every view.
        AddMesh(bubble, platform::MeshKind::Sphere, {0.8f, 0.6f, 0.2f}, {0, 0, 0}, {1, 1, 1, 1});
        bubble->AddComponent<LookAtCamera>();
        GameObject* picture = world.CreateObject("Order Picture", &bubble->transform());
        customer->iconeHolder = *bubble;
        customer->iconeImage = picture->AddComponent<platform::Image>();
        bubble->SetActive(false);

        // A child of the root, not of the bubble, so hiding the bubble leaves the name as it is.
        GameObject* name = world.CreateObject("Recipe Name", &root->transform());
        name->transform().SetLocalPosition(look.nameOffset);
        name->AddComponent<LookAtCamera>();
        auto* nameText = name->AddComponent<platform::Text>();
        nameText->fontSize = 28;
        nameText->bold = true;
        customer->recipeName = *nameText;
        customer->recipeNameOffset = look.nameOffset;
        return root;
    }};
}

// Copies the authored values as they are; the two spot indices must already point into `spots`.
std::shared_ptr<CustomerRoute> MakeRoute(const LineSetup& line) {
    auto route = std::make_shared<CustomerRoute>();
    route->routeID = line.routeID;
    route->unlocked = line.unlocked;
    route->orderingSpotIndex = line.orderingSpotIndex;
    route->takaOrderSpotIndex = line.takaOrderSpotIndex;
    route->showGizmos = line.showGizmos;
    route->cupHolder = line.cupHolder;
    for (const SpotSetup& s : line.spots) {
        Spot spot;
        spot.position = s.position;
        spot.canWait = s.canWait;
        route->spots.push_back(spot);
    }
    return route;
}

LineSetup MakeStraightLine(int32_t routeID, bool unlocked, Vector3 from, Vector3 step, int count, int firstCanWait) {
    assert(count >= 2 && "a line needs an ordering and a take-order spot");
    LineSetup line;
    line.routeID = routeID;
    line.unlocked = unlocked;
    // With count = 5 and firstCanWait = 2, spots 0 and 1 are for walking through and 2 to 4 can
    // wait; ordering is then at 3 and take-order at 4. A firstCanWait of `count` or more leaves no
    // waiting place. Below two spots the ordering index would be negative, hence the assert.
    for (int i = 0; i < count; ++i) line.spots.push_back({from + step * static_cast<float>(i), i >= firstCanWait});
    line.orderingSpotIndex = count - 2;
    line.takaOrderSpotIndex = count - 1;
    return line;
}

PurchaseSign* MakePurchaseSign(platform::World& world, platform::Transform* parent, int32_t routeID, Vector3 position) {
    GameObject* go = world.CreateObject("Purchase Sign " + std::to_string(routeID), parent);
    // A world position, so the parent's own placement does not shift the sign; the price label
    // below is placed locally.
    go->transform().SetPosition(position);
    go->SetLayer(TextResources::LAYER_PURCHESE_SIGN);
    // A board in a wooden frame on a post with a foot: the price stands on the board's face.
    AddMesh(go, platform::MeshKind::RoundedBox, {1.4f, 0.9f, 0.1f}, {0, 1.3f, 0}, {0.95f, 0.85f, 0.4f, 1});
    // The frame is 0.12 larger than the board each way, a rim of 0.06 per side, and is set back by
    // 0.03 so the board stands out in front of it, towards -z.
    AddMesh(go, platform::MeshKind::RoundedBox, {1.52f, 1.02f, 0.08f}, {0, 1.3f, 0.03f}, {0.5f, 0.36f, 0.24f, 1});
    AddMesh(go, platform::MeshKind::Cylinder, {0.1f, 0.9f, 0.1f}, {0, 0.45f, 0}, {0.4f, 0.3f, 0.2f, 1});
    AddMesh(go, platform::MeshKind::Dome, {0.5f, 0.08f, 0.5f}, {0, 0.04f, 0}, {0.36f, 0.27f, 0.18f, 1});
    go->AddComponent<platform::BlobShadow>()->radius = 0.4f;
    auto* box = go->AddComponent<platform::BoxCollider>();
    // Centred at 0.9 and 1.8 high, the box reaches from the ground to about the top of the board,
    // so a tap on the post counts as well.
    box->size = {1.4f, 1.8f, 0.4f};
    box->center = {0, 0.9f, 0};
    auto* sign = go->AddComponent<PurchaseSign>();
    sign->routeID = routeID;
    GameObject* label = world.CreateObject("Price", &go->transform());
    // Slightly in front of the board, whose face is at z = -0.05, so the text is not buried in it.
    label->transform().SetLocalPosition({0, 1.3f, -0.06f});
    auto* text = label->AddComponent<platform::Text>();
    text->fontSize = 40;
    text->bold = true;
    text->color = {0.15f, 0.1f, 0.05f, 1};
    sign->txt = *text;
    return sign;
}

CustomerManager* BuildCustomerManager(platform::World& world, const CustomersSetup& setup, platform::Transform* parent) {
    GameObject* go = world.CreateObject("CustomerManager", parent);
    auto* manager = go->AddComponent<CustomerManager>();
    manager->minSpawnIntervalWaitTime = setup.minSpawnIntervalWaitTime;
    manager->maxSpawnIntervalWaitTime = setup.maxSpawnIntervalWaitTime;
    manager->customerControllerTemplate = MakeCustomerTemplate(setup.look);
    manager->lastPositions = setup.exitPoints;
    manager->routeOnePrice = setup.routeOnePrice;
    manager->routeTwoPrice = setup.routeTwoPrice;
    for (const LineSetup& line : setup.lines) {
        manager->customerRoutes.push_back(MakeRoute(line));
        // Set both ways: an unlocked line's holder is shown, a locked one's is hidden, and a line
        // without a holder is skipped.
        if (GameObject* holder = line.cupHolder.Get()) holder->SetActive(line.unlocked);
    }
    for (const auto& [routeID, position] : setup.signs) {
        PurchaseSign* sign = MakePurchaseSign(world, &go->transform(), routeID, position);
        // The manager has slots for ids 1 and 2 only; if an id is listed twice, both signs are
        // built and the slot keeps the later one.
        if (routeID == 1) manager->purchaseSign_1 = *sign;
        if (routeID == 2) manager->purchaseSign_2 = *sign;
    }
    return manager;
}
