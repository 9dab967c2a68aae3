// Building the cups' scene objects from their designs.
#include "cups/CupTemplates.h"

#include "core/TextResources.h"
#include "cups/CupBin.h"
#include "cups/CupController.h"
#include "cups/CupGrabController.h"
#include "cups/CupHolder.h"
#include "cups/CupLook.h"
#include "platform/Physics.h"
#include "platform/Render.h"

using platform::Color;
using platform::GameObject;
using platform::Material;
using platform::MeshKind;
using platform::Transform;
using platform::Vector3;
using platform::World;

namespace {

// The position is local to `parent`, so under a cup's root these offsets are in the cup's own
// units and shrink or grow with the root's scale.
GameObject* Child(World& w, GameObject& parent, const std::string& name, Vector3 localPosition) {
    GameObject* go = w.CreateObject(name, &parent.transform());
    go->transform().SetLocalPosition(localPosition);
    return go;
}

// Each call adds one more renderer, so a second call on the same object puts a second shape beside
// the first, as the lid, straw, sleeve and bin do. `colors` fixes the material slots in order, one
// per colour. Clearing the list first keeps a renderer's own materials from shifting those slots,
// which other code addresses by index.
template <class R>
R* AddMesh(GameObject& go, MeshKind kind, Vector3 size, Vector3 offset, std::vector<Color> colors) {
    R* r = go.AddComponent<R>();
    r->mesh = kind;
    r->size = size;
    r->offset = offset;
    r->materials.clear();
    for (Color c : colors) r->materials.emplace_back(c);
    return r;
}

platform::ParticleSystem* AddWisps(GameObject& go, Color color, float speed, float rate) {
    auto* ps = go.AddComponent<platform::ParticleSystem>();
    ps->loop = true;
    ps->startSpeed = speed;
    ps->startLifetime = 0.8f;
    ps->startSize = 0.12f;
    ps->emissionRate = rate;
    ps->burstCount = 0;
    ps->startColor = color;
    go.AddComponent<platform::ParticleSystemRenderer>();
    return ps;
}

// A glossy surface: glass and liquids catch the light.
void Gloss(platform::Renderer& r, float strength, float rim) {
    // Works on the materials present at the time of the call, so it must come after AddMesh has
    // filled them. The colour's fourth component carries the rim strength here, not an opacity,
    // and the slightly lower blue warms the highlight.
    for (Material& m : r.materials) m.SetColor(Material::kSpecColor, Color{strength, strength, strength * 0.95f, rim});
}

}  // namespace

platform::Template MakeLiquidLayerTemplate(const LiquidLayerDesign& design) {
    // The design is captured by value because the builder runs later, once per instantiation, when
    // the caller's design may be gone; the cup passes a temporary `{}`.
    return {design.name, [design](World& w) {
                GameObject* root = w.CreateObject(design.name);
                // The mesh stands upright inside a root that the cup turns a quarter turn about x.
                GameObject* mesh = Child(w, *root, "Mesh", Vector3(0));
                // This lays the disc's height along the root's z, so a root scale of 1.15, 1.15, 1
                // widens the layer and leaves its thickness alone.
                mesh->transform().SetLocalRotation(platform::Euler({90, 0, 0}));
                auto* r = AddMesh<platform::SkinnedMeshRenderer>(*mesh, MeshKind::Cylinder,
                                                                 {design.diameter, design.thickness, design.diameter},
                                                                 {0, design.thickness * 0.5f, 0}, {Color{}});
                // Must stay at index 0, the shape that fills the layer. It flattens the cylinder
                // in y onto its lower end, so the layer rises from its base as the weight goes
                // from 0 to 100; a new layer starts flat.
                r->blendShapes = {platform::SkinnedMeshRenderer::BlendShape{"Fill", {1, 0, 1}, {0, -0.5f, 0}, 0}};
                Gloss(*r, 0.45f, 0.08f);
                return root;
            }};
}

platform::Template MakeLidTemplate(const LidDesign& design) {
    // The lid's origin is the middle of its underside, so a cup can place it at exactly its own
    // height. The two looks are children named "ColdLid" and "HotLid", and MakeCupTemplate finds
    // them by those names; a rename has to be made in both places.
    return {design.name, [design](World& w) {
                const float d = design.diameter, h = design.height;
                GameObject* lid = w.CreateObject(design.name);
                AddMesh<platform::MeshRenderer>(*lid, MeshKind::Cylinder, {d, h, d}, {0, h * 0.5f, 0}, {design.color});
                // A rolled edge, so the lid reads as pressed on.
                AddMesh<platform::MeshRenderer>(*lid, MeshKind::Ring, {d * 1.02f, d * 2.2f, d * 1.02f}, {0, h * 0.5f, 0},
                                                {design.color});
                // A cold drink's look: a clear dome and a striped straw through it.
                GameObject* cold = Child(w, *lid, "ColdLid", {0, h, 0});
                // The offset is half the dome's height, which sets its base on the lid's top: at d
                // = 1.7 the dome is 0.578 high and its middle lies 0.289 up.
                Gloss(*AddMesh<platform::MeshRenderer>(*cold, MeshKind::Dome, {d * 0.92f, d * 0.34f, d * 0.92f},
                                                       {0, d * 0.17f, 0}, {Color{0.94f, 0.97f, 1.0f, 0.4f}}),
                      0.9f, 0.3f);
                // At d = 1.7 the straw is 2.21 long with its middle 0.935 above the lid's top.
                // Leaning 12 degrees, it runs from about 0.15 below that top to about 2.0 above
                // it, well clear of the dome.
                GameObject* straw = Child(w, *cold, "Straw", {d * 0.12f, d * 0.55f, 0});
                straw->transform().SetLocalRotation(platform::Euler({0, 0, -12}));
                AddMesh<platform::MeshRenderer>(*straw, MeshKind::Cylinder, {0.13f, d * 1.3f, 0.13f}, Vector3(0),
                                                {Color{0.93f, 0.33f, 0.3f, 1}});
                // The stripe is a hair wider than the straw (0.135 against 0.13), so it covers the
                // straw's surface instead of flickering in the same place.
                AddMesh<platform::MeshRenderer>(*straw, MeshKind::Cylinder, {0.135f, d * 0.12f, 0.135f},
                                                {0, d * 0.45f, 0}, {Color{0.98f, 0.96f, 0.94f, 1}});
                cold->SetActive(false);
                // A hot drink's look: a raised sip spout near the edge.
                GameObject* hot = Child(w, *lid, "HotLid", {0, h, -d * 0.3f});
                AddMesh<platform::MeshRenderer>(*hot, MeshKind::RoundedBox, {d * 0.3f, h * 0.9f, d * 0.16f},
                                                {0, h * 0.45f, 0}, {design.color});
                // The dark slot pokes just out of the spout: at h = 0.15 the spout ends at 0.135
                // while the slot reaches from 0.128 to 0.148.
                AddMesh<platform::MeshRenderer>(*hot, MeshKind::Box, {d * 0.16f, 0.02f, d * 0.04f}, {0, h * 0.92f, 0},
                                                {Color{0.25f, 0.2f, 0.18f, 1}});
                hot->SetActive(false);
                return lid;
            }};
}

platform::Template MakeCupTemplate(const CupDesign& design) {
    // Builds one whole cup per instantiation from a captured copy of the design. The controllers
    // come first and their references are filled in as the parts are made. Parts that belong to a
    // later moment (lid, contents, teglla, effects, vessel, stream) are built now and switched
    // off, so using them later means switching on an existing object.
    return {design.name, [design](World& w) {
        const float d = design.diameter, h = design.height;
        GameObject* root = w.CreateObject(design.name);
        root->SetLayer(TextResources::LAYER_INTERACTABLE);
        // The parts below inherit this scale through their parent, so their sizes and positions
        // must not be multiplied by it again.
        root->transform().SetLocalScale(Vector3(design.scale));
        auto* box = root->AddComponent<platform::BoxCollider>();
        box->size = {d, h, d};
        box->center = {0, h * 0.5f, 0};

        auto* cup = root->AddComponent<CupController>();
        auto* grab = root->AddComponent<CupGrabController>();
        cup->cupType = design.cupType;
        cup->cupStartColor = design.cupStartColor;
        cup->cupEndColor = design.cupEndColor;
        // An empty template selects the default layer, whose diameter stays 1.3 whatever the
        // cup's. A cup much narrower or wider than 1.6 needs its own liquidTemplate to fit.
        cup->liquidTemplate = design.liquidTemplate ? design.liquidTemplate : MakeLiquidLayerTemplate({});
        cup->liquidBlandShapesAmount = design.liquidBlandShapesAmount;
        cup->blandShapeStartPos = design.blandShapeStartPos;
        cup->blandShapeEndPos = design.blandShapeEndPos;
        cup->blandShapeStartScale = design.blandShapeStartScale;
        cup->blandShapeEndScale = design.blandShapeEndScale;
        cup->ingredientsThatCanBeAdded = design.ingredientsThatCanBeAdded;
        cup->cupIdleRotation = design.cupIdleRotation;
        cup->cupPouringRotation = design.cupPouringRotation;
        cup->cupRotationTransitionDuration = design.cupRotationTransitionDuration;

        // A mask of 0 means "use the default", so a design cannot ask for a mask that matches no
        // layer. The default is the layer the root was put on above.
        grab->cupLayerMask = design.cupLayerMask ? design.cupLayerMask : platform::LayerMask(TextResources::LAYER_INTERACTABLE);
        grab->cupHolderLayerMask =
            design.cupHolderLayerMask ? design.cupHolderLayerMask : platform::LayerMask(TextResources::LAYER_CUP_HOLDER);
        grab->cupBoundaries = design.cupBoundaries;
        grab->speed = design.speed;
        grab->boxCastSize = design.boxCastSize;

        // The body: a tumbler, wider at the top, with a lip and a floor inside; see-through, so that
        // the layers show, with a glint of glass. The rim stands out opaque.
        GameObject* body = Child(w, *root, "Body", Vector3(0));
        // Two colours make two materials, both starting in the in-use colour.
        cup->cupMesh = AddMesh<platform::MeshRenderer>(*body, MeshKind::Tumbler, {d, h, d}, {0, h * 0.5f, 0},
                                                       {design.cupStartColor, design.cupStartColor});
        Gloss(*cup->cupMesh.Get(), 0.7f, 0.22f);
        GameObject* rim = Child(w, *root, "Rim", {0, h * 0.985f, 0});
        AddMesh<platform::MeshRenderer>(*rim, MeshKind::Ring, {d * 1.0f, d * 1.4f, d * 1.0f}, Vector3(0),
                                        {Color{0.99f, 0.98f, 0.96f, 1}});
        // The radius is multiplied by the scale by hand, unlike the children's lengths. With d =
        // 1.6 and a scale of 0.5 it is 0.496, a little beyond the body's radius of 0.4.
        root->AddComponent<platform::BlobShadow>()->radius = d * design.scale * 0.62f;

        if (design.handle) {
            // A mug's handle on the right: a loop standing upright, its inner half inside the body.
            GameObject* handle = Child(w, *root, "Handle", {d * 0.5f, h * 0.52f, 0});
            // The turn swaps the torus's y and z, so the third size, h * 0.52, becomes the loop's
            // upright length: about 1.25 at h = 2.4.
            handle->transform().SetLocalRotation(platform::Euler({90, 0, 0}));
            AddMesh<platform::MeshRenderer>(*handle, MeshKind::Torus, {0.95f, 1.6f, h * 0.52f}, Vector3(0),
                                            {design.partColor});
        }
        if (design.sleeve) {
            // A card sleeve round the middle of a tall cup, hugging the body's taper.
            GameObject* sleeve = Child(w, *root, "Sleeve", {0, h * 0.45f, 0});
            AddMesh<platform::MeshRenderer>(*sleeve, MeshKind::Cylinder, {d * 0.93f, h * 0.3f, d * 0.93f}, Vector3(0),
                                            {design.partColor});
            // The sleeve is centred at 0.45 h and 0.3 h tall, so 0.15 h above its middle is its
            // top edge; the ring finishes that edge at 0.6 h.
            AddMesh<platform::MeshRenderer>(*sleeve, MeshKind::Ring, {d * 0.93f, d * 1.2f, d * 0.93f},
                                            {0, h * 0.15f, 0}, {design.partColor});
        }

        // The default lid is 1.7 wide and does not follow the cup's diameter: it overhangs a 1.6
        // body by 0.05 on each side, and other widths call for their own lidTemplate.
        const platform::Template lidTpl = design.lidTemplate ? design.lidTemplate : MakeLidTemplate({});
        GameObject* lid = w.Instantiate(lidTpl, &root->transform());
        lid->transform().SetLocalPosition({0, h, 0});
        lid->SetActive(false);
        cup->cupLid = *lid;

        // The look of the contents and the lid: pieces on the surface, hidden until the cup has some.
        auto* look = root->AddComponent<CupLook>();
        look->cup = *cup;
        look->diameter = d;
        look->height = h;
        // A custom lid without these children is accepted; the matching reference then stays
        // empty.
        if (Transform* t = lid->transform().Find("ColdLid")) look->coldLid = t->gameObject();
        if (Transform* t = lid->transform().Find("HotLid")) look->hotLid = t->gameObject();
        GameObject* contents = Child(w, *root, "Contents", Vector3(0));
        look->contents = *contents;
        // Room for two adds of solids, six pieces, and below for two of powder, fourteen grains.
        // Each piece has its own renderer and material, so each can take its ingredient's colour
        // separately.
        for (int i = 0; i < 2 * CupLook::kPiecesPerSolid; ++i) {
            GameObject* piece = Child(w, *contents, "Solid", Vector3(0));
            look->solids.emplace_back(*AddMesh<platform::MeshRenderer>(*piece, MeshKind::Sphere, Vector3(0.3f),
                                                                         Vector3(0), {Color{}}));
            piece->SetActive(false);
        }
        for (int i = 0; i < 2 * CupLook::kPiecesPerPowder; ++i) {
            GameObject* piece = Child(w, *contents, "Grain", Vector3(0));
            look->powders.emplace_back(*AddMesh<platform::MeshRenderer>(*piece, MeshKind::Box, Vector3(0.11f),
                                                                          Vector3(0), {Color{}}));
            piece->SetActive(false);
        }

        GameObject* teglla = Child(w, *root, "Teglla", {0, h * 0.6f, 0});
        // Two materials are needed here: ActivateTeglla puts the ingredient's texture on the one
        // at index 1 and skips the texture if that slot is missing.
        cup->tegllaMesh = AddMesh<platform::MeshRenderer>(*teglla, MeshKind::Cylinder, {d * 0.85f, 0.05f, d * 0.85f},
                                                          Vector3(0), {Color{1, 1, 1, 1}, Color{1, 1, 1, 1}});
        teglla->SetActive(false);
        cup->tegllaHolder = *teglla;

        cup->cupEffectInitPosition = Child(w, *root, "EffectInit", {0, h, 0});
        GameObject* effects = Child(w, *root, "EffectHolder", Vector3(0));
        cup->effectHolder = *effects;
        GameObject* ripple = Child(w, *effects, "Ripple", Vector3(0));
        AddWisps(*ripple, Color{1, 1, 1, 0.6f}, 0.3f, 12);
        ripple->SetActive(false);
        cup->rippleEffect = *ripple;
        GameObject* steam = Child(w, *effects, "Steam", Vector3(0));
        AddWisps(*steam, Color{0.9f, 0.9f, 0.9f, 0.5f}, 0.8f, 10);
        steam->SetActive(false);
        cup->gasEffect = *steam;

        // The pouring vessel above the cup, and the stream from its lip into the cup.
        GameObject* vessel = Child(w, *root, "PouringCup", design.vesselPosition);
        vessel->transform().SetLocalRotation(platform::Euler(design.cupIdleRotation));
        AddMesh<platform::MeshRenderer>(*vessel, MeshKind::Cylinder, {0.8f, 1.0f, 0.8f}, Vector3(0),
                                        {Color{0.8f, 0.8f, 0.85f, 1}});
        GameObject* vesselLiquid = Child(w, *vessel, "VesselLiquid", {0, -0.1f, 0});
        cup->pouringCupLiquidMesh = AddMesh<platform::SkinnedMeshRenderer>(*vesselLiquid, MeshKind::Cylinder,
                                                                           {0.7f, 0.7f, 0.7f}, Vector3(0), {Color{}});
        vesselLiquid->SetActive(false);
        cup->pouringCupLiquidHolder = *vesselLiquid;
        GameObject* vesselSteam = Child(w, *vessel, "VesselSteam", {0, 0.6f, 0});
        AddWisps(*vesselSteam, Color{0.9f, 0.9f, 0.9f, 0.5f}, 0.8f, 10);
        vesselSteam->SetActive(false);
        cup->pouringCupGasEffect = *vesselSteam;
        vessel->SetActive(false);
        cup->pouringCup = *vessel;

        // With the default vessel at y = 3.1 and h = 2.4 the stream runs from 2.9 down to 0.72, so
        // it is 2.18 long and centred at 1.81. The vessel has to hang higher than h * 0.3 + 0.2
        // for the stream to have any length.
        const float top = design.vesselPosition.y - 0.2f, bottom = h * 0.3f;
        GameObject* stream = Child(w, *root, "Stream", {design.vesselPosition.x * 0.45f, (top + bottom) * 0.5f, 0});
        auto* streamMesh = AddMesh<platform::SkinnedMeshRenderer>(*stream, MeshKind::Cylinder,
                                                                  {0.12f, top - bottom, 0.12f}, Vector3(0), {Color{}});
        // The mirror of the layer's shape: the flattened stream is held at its upper end, so it
        // grows downward from the vessel.
        streamMesh->blendShapes = {platform::SkinnedMeshRenderer::BlendShape{"Extend", {1, 0, 1}, {0, 0.5f, 0}, 0}};
        stream->SetActive(false);
        cup->pouringLiquid = *streamMesh;
        return root;
    }};
}

CupHolder* MakeCupHolder(World& world, const HolderDesign& design, Transform* parent) {
    GameObject* go = world.CreateObject(design.name, parent);
    go->SetLayer(TextResources::LAYER_CUP_HOLDER);
    // This is a world position, even when a parent is given.
    go->transform().SetPosition(design.position);
    auto* box = go->AddComponent<platform::BoxCollider>();
    box->size = design.size;
    // The box and disc hang below the origin, which puts the holder's top surface at its position:
    // a cup placed there stands on it.
    box->center = {0, -design.size.y * 0.5f, 0};
    AddMesh<platform::MeshRenderer>(*go, MeshKind::Cylinder, design.size, {0, -design.size.y * 0.5f, 0}, {design.color})
        ->receivesShadows = true;
    auto* holder = go->AddComponent<CupHolder>();
    holder->cupHolderType = design.cupHolderType;
    holder->routeIndex = design.routeIndex;
    // Holders of other kinds leave sizeLabel empty, so code that uses it has to check.
    if (design.cupHolderType == CupHolderType::ServingHolder) {
        // The needed size, on the holder's edge nearest the player.
        GameObject* label = Child(world, *go, "SizeLabel", {0, 0.06f, -design.size.z * 0.5f - 0.05f});
        auto* text = label->AddComponent<platform::Text>();
        text->fontSize = 22;
        text->bold = true;
        text->color = {0.16f, 0.1f, 0.05f, 1};
        label->SetActive(false);
        holder->sizeLabel = *text;
    }
    return holder;
}

CupBin* MakeCupBin(World& world, const BinDesign& design, Transform* parent) {
    const float d = design.diameter, h = design.height;
    GameObject* go = world.CreateObject(design.name, parent);
    go->SetLayer(TextResources::LAYER_CUP_HOLDER);
    go->transform().SetPosition(design.position);
    auto* box = go->AddComponent<platform::BoxCollider>();
    box->size = {d, h, d};
    // Unlike a holder, whose origin is its top, the bin's origin is the middle of its bottom, so
    // everything here is measured upward.
    box->center = {0, h * 0.5f, 0};
    AddMesh<platform::MeshRenderer>(*go, MeshKind::Cylinder, {d, h, d}, {0, h * 0.5f, 0}, {design.color});
    go->AddComponent<platform::BlobShadow>()->radius = d * 0.62f;
    // A band round the top, so the bin reads as a bin and not as another holder.
    AddMesh<platform::MeshRenderer>(*go, MeshKind::Cylinder, {d * 1.06f, h * 0.12f, d * 1.06f}, {0, h * 0.88f, 0},
                                    {design.lidColor});
    auto* bin = go->AddComponent<CupBin>();
    // The lid turns about its back edge: its pivot sits there, the disc in front of it.
    GameObject* hinge = Child(world, *go, "LidHinge", {0, h, -d * 0.5f});
    GameObject* lid = Child(world, *hinge, "Lid", {0, 0, d * 0.5f});
    AddMesh<platform::MeshRenderer>(*lid, MeshKind::Cylinder, {d * 1.02f, 0.03f, d * 1.02f}, {0, 0.015f, 0},
                                    {design.lidColor});
    // The reference is to the hinge, not the disc: turning the hinge swings the lid open about its
    // edge, while turning the disc would tilt it about its own middle.
    bin->lid = *hinge;
    GameObject* puff = Child(world, *go, "Puff", {0, h + 0.05f, 0});
    auto* ps = puff->AddComponent<platform::ParticleSystem>();
    // One burst of 36 and no steady emission; it does not start by itself, so the puff stays
    // unseen until it is played.
    ps->loop = false;
    ps->playOnAwake = false;
    ps->duration = 0.2f;
    ps->burstCount = 36;
    ps->emissionRate = 0;
    ps->startLifetime = 0.6f;
    ps->startSpeed = 1.6f;
    ps->startSize = 0.07f;
    ps->gravityModifier = 0.8f;
    ps->startColor = platform::ParticleColor(Color{1, 0.95f, 0.7f, 1}, Color{0.95f, 0.95f, 0.95f, 1});
    puff->AddComponent<platform::ParticleSystemRenderer>();
    bin->puff = *ps;
    return bin;
}
