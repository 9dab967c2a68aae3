// Building the room from its authored pieces.
#include "scenes/room_section.h"

#include "platform/Physics.h"
#include "platform/Render.h"

using namespace platform;

namespace {
// ReadMesh searches this table, but its error text lists the names by hand, so a new mesh has to
// be added in both places.
const std::vector<std::pair<std::string, MeshKind>>& MeshNames() {
    static const std::vector<std::pair<std::string, MeshKind>> names = {
        {"Box", MeshKind::Box},         {"Cylinder", MeshKind::Cylinder}, {"Sphere", MeshKind::Sphere},
        {"Capsule", MeshKind::Capsule}, {"Plane", MeshKind::Plane},       {"Quad", MeshKind::Quad},
        {"Cone", MeshKind::Cone},       {"Torus", MeshKind::Torus},       {"Ring", MeshKind::Ring},
        {"Tumbler", MeshKind::Tumbler}, {"Dome", MeshKind::Dome},         {"RoundedBox", MeshKind::RoundedBox}};
    return names;
}

// The name must match exactly, including case. A missing key means Box, and an unknown name is
// reported and also gives Box, so the piece still has a mesh.
MeshKind ReadMesh(const SceneNode& piece) {
    const std::string name = piece.String("mesh", "Box");
    for (const auto& [n, k] : MeshNames())
        if (n == name) return k;
    piece.Report("mesh", "expected one of Box, Cylinder, Sphere, Capsule, Plane, Quad, Cone, Torus, Ring, Tumbler, "
                         "Dome, RoundedBox (found \"" + name + "\")");
    return MeshKind::Box;
}
}  // namespace

// Creates every piece as a child of "Room", so positions and rotations are relative to that
// object. An empty list leaves just the bare parent.
void BuildRoomSection(SceneContext& ctx) {
    SceneNode section = ctx.Section("room");
    World& world = ctx.world();
    GameObject* room = world.CreateObject("Room");
    SceneNode pieces = section.OptionalList("pieces");
    for (size_t i = 0; i < pieces.size(); ++i) {
        SceneNode p = pieces[i];
        GameObject* go = world.CreateObject(p.String("name", "Room piece"), &room->transform());
        go->transform().SetLocalPosition(p.Vec3("position", Vector3(0)));
        go->transform().SetLocalRotation(Euler(p.Vec3("rotation", Vector3(0))));
        auto* r = go->AddComponent<MeshRenderer>();
        // Mesh and size are set before the collider is made, because its shape is taken from them.
        r->mesh = ReadMesh(p);
        r->size = p.Vec3("size", Vector3(1));
        r->material().SetColor(Material::kBaseColor, p.Color("color", Color{0.8f, 0.8f, 0.8f, 1}));
        // Emission, texture and gloss are touched only when their key is present; otherwise the
        // material keeps its own values.
        if (p.Has("emission")) r->material().SetColor(Material::kEmissionColor, p.Color("emission", Color{0, 0, 0, 1}));
        if (p.Has("texture")) r->material().SetTexture(Material::kBaseMap, p.String("texture"));
        if (p.Has("gloss")) {
            const float g = p.Float("gloss", 0.f, 0.f, 2.f);
            // One number drives all four channels: a gloss of 0.5 gives a grey of 0.5 with an
            // alpha of 0.15.
            r->material().SetColor(Material::kSpecColor, Color{g, g, g, g * 0.3f});
        }
        r->receivesShadows = p.Bool("receivesShadows", false);
        if (p.Has("shadow")) go->AddComponent<BlobShadow>()->radius = p.Float("shadow", 0.3f, 0.01f, 10.f);
        // Solid pieces stop falling pieces and money decks; the layer keeps them out of taps.
        if (p.Bool("solid", false)) {
            auto* c = go->AddComponent<BoxCollider>();
            // A plane gets a fixed thickness of 0.02 whatever its authored y, so a size of 10, 0,
            // 6 becomes a box of 10, 0.02, 6. Other meshes use their full size, so a solid sphere
            // also collides as a box.
            c->size = r->mesh == MeshKind::Plane ? Vector3(r->size.x, 0.02f, r->size.z) : r->size;
            go->SetLayer(p.Int("layer", 0, 0, 31));
        }
        // Only pieces with an "id" are registered for lookup; "name" merely labels the object.
        if (p.Has("id")) ctx.AddObject(p.String("id"), go, p);
    }
}
