// The effects manager and its particle templates.
#include "scenes/effects_section.h"

#include "effects/Billboard.h"
#include "effects/EffectsManager.h"
#include "ingredients/IngredientEffectHandler.h"
#include "platform/GameObject.h"
#include "ui/FloatingNotes.h"

using platform::GameObject;

// Fields not set here keep the defaults of ParticleEffectDesign: all three emit no steady stream,
// only a burst, and the powder stays a sphere. The solid and powder kinds also stay white, as they
// are dressed after the ingredient, while the confetti brings its own two colours.
std::vector<ParticleEffectDesign> DefaultEffectDesigns() {
    ParticleEffectDesign solid;
    solid.effectType = EffectType::ingredientSolidEffect;
    solid.name = "IngredientSolidEffect";
    solid.burstCount = 14;
    solid.startSize = 0.12f;
    solid.startSpeed = 1.6f;
    solid.gravityModifier = 1.5f;
    solid.mesh = platform::MeshKind::Box;
    ParticleEffectDesign powder;
    powder.effectType = EffectType::ingredientPowderEffect;
    powder.name = "IngredientPowderEffect";
    powder.burstCount = 40;
    powder.startSize = 0.04f;
    powder.startSpeed = 1.0f;
    powder.gravityModifier = 0.6f;
    ParticleEffectDesign confetti;
    confetti.effectType = EffectType::QueueLineUnlocked;
    confetti.name = "QueueLineUnlockedEffect";
    confetti.duration = 0.5f;
    confetti.burstCount = 60;
    confetti.startLifetime = 1.6f;
    confetti.startSpeed = 5;
    confetti.startSize = 0.1f;
    confetti.gravityModifier = 0.8f;
    confetti.startColor = {1, 0.8f, 0.2f, 1};
    confetti.secondColor = {0.3f, 0.7f, 1, 1};
    confetti.mesh = platform::MeshKind::Quad;
    return {solid, powder, confetti};
}

// Returns a recipe and builds nothing yet; each run of the function makes a new object. The design
// is captured by value because the caller's list may be gone by the time a copy is made.
platform::Template ParticleEffectTemplate(const ParticleEffectDesign& design) {
    return {design.name, [design](platform::World& world) {
                GameObject* go = world.CreateObject(design.name);
                auto* particles = go->AddComponent<platform::ParticleSystem>();
                particles->duration = design.duration;
                // Must stay off: a looping system does not come to an end by itself, so the stop
                // action below would not switch the object off. Together with playOnAwake this
                // makes one activation equal one showing.
                particles->loop = false;
                particles->playOnAwake = true;
                particles->burstCount = design.burstCount;
                particles->emissionRate = design.emissionRate;
                particles->startLifetime = design.startLifetime;
                particles->startSpeed = design.startSpeed;
                particles->startSize = design.startSize;
                particles->gravityModifier = design.gravityModifier;
                particles->startColor = platform::ParticleColor(design.startColor, design.secondColor);
                // Off once played, so the effects manager can hand the copy out again.
                particles->stopAction = platform::ParticleStopAction::Disable;
                auto* renderer = go->AddComponent<platform::ParticleSystemRenderer>();
                renderer->mesh = design.mesh;
                // Quads are flat pictures, drawn turned as the effect is: they face the camera.
                if (design.mesh == platform::MeshKind::Quad) go->AddComponent<Billboard>();
                if (design.dressedByIngredient()) go->AddComponent<IngredientEffectHandler>();
                return go;
            }};
}

// Adds one model per design in the given order and does not look for repeated kinds, so the caller
// has to pass each kind once.
EffectsManager* BuildEffectsManager(platform::World& world, int effectPerType,
                                    const std::vector<ParticleEffectDesign>& designs) {
    world.BeginBuild();  // the templates are listed before the manager fills its pools
    GameObject* go = world.CreateObject("EffectsManager");
    auto* manager = go->AddComponent<EffectsManager>();
    manager->effectPerType = effectPerType;
    for (const ParticleEffectDesign& d : designs) {
        EffectModel model;
        model.effectType = d.effectType;
        model.templateObject = ParticleEffectTemplate(d);
        manager->effectModels.push_back(model);
    }
    world.EndBuild();
    return manager;
}

namespace {

// The names a scene may give as "mesh", compared letter by letter, so "box" is not accepted. The
// report in the section reader spells out the same six names and has to change with this table.
const std::vector<std::pair<std::string, platform::MeshKind>> kMeshes = {
    {"Box", platform::MeshKind::Box},         {"Cylinder", platform::MeshKind::Cylinder},
    {"Sphere", platform::MeshKind::Sphere},   {"Capsule", platform::MeshKind::Capsule},
    {"Plane", platform::MeshKind::Plane},     {"Quad", platform::MeshKind::Quad},
};

}  // namespace

// Gathers the designs first and builds the manager once from the finished list, since its pools
// are filled on creation. The floating notes follow as an object of their own.
void BuildEffectsSection(SceneContext& ctx) {
    SceneNode section = ctx.Section("effects");
    const int effectPerType = section.Int("effectPerType", 3, 0, 50);
    std::vector<ParticleEffectDesign> designs;
    SceneNode list = section.OptionalList("templates");
    // The defaults come in only when there is no list. A list replaces them as a whole: one that
    // holds just the confetti leaves the game without solid and powder bursts.
    if (!list.exists()) designs = DefaultEffectDesigns();
    for (size_t i = 0; i < list.size(); ++i) {
        SceneNode n = list[i];
        if (!n.Has("effectType")) {
            n.Report("effectType", "expected the kind of effect this template plays");
            continue;
        }
        // The fallbacks are those of the plain design, not of the shipped effect of the same kind.
        // A listed solid effect without a burstCount gets 16 particles, though the shipped one has
        // 14.
        ParticleEffectDesign d;
        d.effectType = n.Enum("effectType", EffectType::Sparkles);
        // The kind has to be read first, since the default name is built from it.
        d.name = n.String("name", EnumName(d.effectType) + "Effect");
        d.duration = n.Float("duration", d.duration, 0.01f, 30);
        d.burstCount = n.Int("burstCount", d.burstCount, 0, 1000);
        d.emissionRate = n.Float("emissionRate", d.emissionRate, 0, 1000);
        d.startLifetime = n.Float("startLifetime", d.startLifetime, 0.01f, 30);
        d.startSpeed = n.Float("startSpeed", d.startSpeed, 0, 100);
        d.startSize = n.Float("startSize", d.startSize, 0.001f, 10);
        d.gravityModifier = n.Float("gravityModifier", d.gravityModifier, -10, 10);
        d.startColor = n.Color("startColor", d.startColor);
        // Falls back to the startColor just read and not to white, so a template that gives one
        // colour is drawn in that colour alone.
        d.secondColor = n.Color("secondColor", d.startColor);
        const std::string mesh = n.String("mesh", "Sphere");
        // An unknown name is reported, but the template is kept with the sphere of the plain
        // design. A missing name reads as "Sphere", which is in the table, and passes without a
        // report.
        bool known = false;
        for (const auto& [meshName, kind] : kMeshes)
            if (meshName == mesh) {
                d.mesh = kind;
                known = true;
            }
        if (!known) n.Report("mesh", "expected one of Box, Cylinder, Sphere, Capsule, Plane, Quad");
        // One template per kind: a second one is refused here.
        if (!ctx.AddTemplateOfKind("effects", d.effectType, ParticleEffectTemplate(d), n["effectType"])) continue;
        designs.push_back(d);
    }
    EffectsManager* manager = BuildEffectsManager(ctx.world(), effectPerType, designs);
    // When there is no "effects" section, the object is registered against the root node instead,
    // so it always has an existing place in the data. The notes below do the same.
    ctx.AddObject("EffectsManager", &manager->gameObject(), section.exists() ? section : ctx.root());

    // The floating notes: refusals at the drop point, serve lines over the customers.
    SceneNode n = section["notes"];
    // The notes are made even when the scene has no "notes" entry; the component's own values then
    // serve as the fallbacks.
    auto* notes = ctx.world().CreateObject("FloatingNotes")->AddComponent<FloatingNotes>();
    notes->seconds = n.Float("seconds", notes->seconds, 0.2f, 10.f);
    notes->rise = n.Float("rise", notes->rise, 0.f, 5.f);
    notes->fontSize = n.Float("fontSize", notes->fontSize, 4.f, 200.f);
    ctx.AddObject("FloatingNotes", &notes->gameObject(), n.exists() ? n : ctx.root());
}
