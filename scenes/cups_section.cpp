// Reading the cups section.
#include "scenes/cups_section.h"

#include <map>

#include "cups/CupBin.h"
#include "cups/CupControllerManager.h"
#include "cups/CupHolder.h"
#include "cups/CupTemplates.h"

namespace {

/// The pouring vessel's placement and tilt, shared by the models unless a model gives its own.
struct Vessel {
    platform::Vector3 position{1.1f, 3.1f, 0};
    platform::Vector3 idleRotation{0};
    platform::Vector3 pouringRotation{0, 0, 70};
    float transitionDuration = 0.5f;
};

// Lays the given keys over the values passed in, and is used twice: first over the struct's
// defaults for the whole section, then over that result for each model. If the section sets a
// pouring rotation of (0, 0, 80) and a model gives only a position, the model gets its own
// position and keeps the 80.
Vessel ReadVessel(const SceneNode& n, Vessel v) {
    if (!n.exists()) return v;
    v.position = n.Vec3("position", v.position);
    v.idleRotation = n.Vec3("idleRotation", v.idleRotation);
    v.pouringRotation = n.Vec3("pouringRotation", v.pouringRotation);
    v.transitionDuration = n.Float("transitionDuration", v.transitionDuration, 0.f, 10.f);
    return v;
}

/// "boundaries": [xMin, xMax, yMin, yMax, zMin, zMax].
WorldBoundaries ReadBoundaries(const SceneNode& n, WorldBoundaries fallback) {
    if (!n.exists()) return fallback;
    // The list counts as a whole: with five numbers none of them is used and the fallback box
    // stands.
    if (!n.isList() || n.size() != 6) {
        n.Report("expected six numbers: xMin, xMax, yMin, yMax, zMin, zMax");
        return fallback;
    }
    float v[6];
    for (size_t i = 0; i < 6; ++i) v[i] = n[i].AsFloat(0);
    // Equal values pass, which holds that axis at one value. A single reversed pair rejects the
    // whole box, not just its own axis.
    if (v[0] > v[1] || v[2] > v[3] || v[4] > v[5]) {
        n.Report("expected each minimum at or below its maximum");
        return fallback;
    }
    return {v[0], v[1], v[2], v[3], v[4], v[5]};
}

}  // namespace

// The order matters because later parts refer to earlier ones by name: layers and lids come before
// the models that use them, and holders before the supply that picks one as its spawn place. Bad
// entries are reported and then skipped or given a fallback, so one mistake does not stop the rest
// of the section.
void BuildCupsSection(SceneContext& ctx) {
    SceneNode section = ctx.Section("cups", true);
    platform::World& world = ctx.world();

    // ---- templates of the parts ----
    std::map<std::string, platform::Template> layers, lids;
    SceneNode layerList = section.OptionalList("layerTemplates");
    for (size_t i = 0; i < layerList.size(); ++i) {
        SceneNode n = layerList[i];
        LiquidLayerDesign d;
        d.name = n.RequiredString("name");
        // The name is the key that models use to find the template, so an entry without one is
        // skipped.
        if (d.name.empty()) continue;
        d.diameter = n.Float("diameter", d.diameter, 0.01f, 100.f);
        d.thickness = n.Float("thickness", d.thickness, 0.001f, 100.f);
        platform::Template tpl = MakeLiquidLayerTemplate(d);
        // If two layers share a name, the models get the later one from this map.
        layers[d.name] = tpl;
        ctx.AddTemplate(d.name, tpl, n);
    }
    SceneNode lidList = section.OptionalList("lids");
    for (size_t i = 0; i < lidList.size(); ++i) {
        SceneNode n = lidList[i];
        LidDesign d;
        d.name = n.RequiredString("name");
        if (d.name.empty()) continue;
        d.diameter = n.Float("diameter", d.diameter, 0.01f, 100.f);
        d.height = n.Float("height", d.height, 0.001f, 100.f);
        d.color = n.Color("color", d.color);
        platform::Template tpl = MakeLidTemplate(d);
        // Lids have a map of their own, so a layer's name is not accepted where a model asks for a
        // lid.
        lids[d.name] = tpl;
        ctx.AddTemplate(d.name, tpl, n);
    }

    const Vessel vessel = ReadVessel(section["pouringVessel"], Vessel{});
    SceneNode drag = section["drag"];
    // Limits of 1e30 either way leave dragging practically free while staying finite. The box,
    // speed and cast size are read once and copied into each model below.
    const WorldBoundaries bounds =
        ReadBoundaries(drag["boundaries"], WorldBoundaries{-1e30f, 1e30f, -1e30f, 1e30f, -1e30f, 1e30f});
    const float speed = drag.Float("speed", 5.f, 0.f, 1000.f);
    const platform::Vector3 boxCastSize = drag.Vec3("boxCastSize", platform::Vector3(1));

    // ---- the holders ----
    platform::GameObject* holderRoot = world.CreateObject("CupHolders");
    // Serves only to look up names and spot duplicates while this function runs; the holders
    // themselves are objects in the world.
    std::map<std::string, CupHolder*> holders;
    SceneNode holderList = section.List("holders");
    for (size_t i = 0; i < holderList.size(); ++i) {
        SceneNode n = holderList[i];
        HolderDesign d;
        d.name = n.RequiredString("name");
        if (d.name.empty()) continue;
        // Checked before anything is built, so the first holder of that name stays in place and
        // the second is never created.
        if (holders.count(d.name) != 0) {
            n.Report("name", "expected a holder name not used before (\"" + d.name + "\" is)");
            continue;
        }
        d.cupHolderType = n.Enum("type", CupHolderType::WorkingHolder);
        d.routeIndex = n.Int("routeIndex", -1, -1, 15);
        // The default of -1 means no queue line, which suits a working holder but not a serving
        // one. The holder is still built after the report, so other entries can refer to it.
        if (d.cupHolderType == CupHolderType::ServingHolder && d.routeIndex < 0)
            n.Report("routeIndex", "expected the index of the queue line this serving holder serves (0 or more)");
        d.position = n.Vec3("position", d.position);
        d.size = n.Vec3("size", d.size);
        d.color = n.Color("color", d.color);
        CupHolder* holder = MakeCupHolder(world, d, &holderRoot->transform());
        holders[d.name] = holder;
        ctx.AddObject(d.name, &holder->gameObject(), n);
    }

    // ---- the bin (optional: a scene without one has no way to throw a cup away) ----
    if (SceneNode n = section["bin"]; n.exists()) {
        BinDesign d;
        d.position = n.Vec3("position", d.position);
        d.diameter = n.Float("diameter", d.diameter, 0.05f, 10.f);
        d.height = n.Float("height", d.height, 0.05f, 10.f);
        d.color = n.Color("color", d.color);
        d.lidColor = n.Color("lidColor", d.lidColor);
        CupBin* bin = MakeCupBin(world, d, &holderRoot->transform());
        // The section gives the bin no name of its own, so it is registered under the one
        // BinDesign starts with.
        ctx.AddObject(d.name, &bin->gameObject(), n);
    }

    // ---- the supply ----
    auto* manager = world.CreateObject("CupControllerManager")->AddComponent<CupControllerManager>();
    ctx.AddObject("CupControllerManager", &manager->gameObject(), section);
    manager->cupsPerType = section.Int("cupsPerType", manager->cupsPerType, 0, 50);
    const std::string spawnName = section.RequiredString("spawnCupHolder");
    // The spawn holder is set only when the name is found and the holder is not a serving one. In
    // the other cases the manager's field is left as it was, and an empty name gets no message
    // here.
    if (auto it = holders.find(spawnName); it != holders.end()) {
        if (it->second->cupHolderType == CupHolderType::ServingHolder)
            section.Report("spawnCupHolder", "expected a holder that is not a serving holder, since an empty cup is "
                                             "refused there (\"" + spawnName + "\" is one)");
        else
            manager->spawnCupHolder = *it->second;
    } else if (!spawnName.empty()) {
        section.Report("spawnCupHolder", "expected the name of a holder of this section (\"" + spawnName + "\" is none)");
    }

    // ---- the cup models, one per size ----
    SceneNode models = section.List("models");
    for (size_t i = 0; i < models.size(); ++i) {
        SceneNode n = models[i];
        CupDesign d;
        d.cupType = n.Enum("cupType", CupType::None);
        // The size is what tells the models apart, so an entry without one cannot be used and is
        // skipped before anything else is read.
        if (d.cupType == CupType::None) {
            n.Report("cupType", "expected the cup size: SmallCup, MediumCup or LargeCup");
            continue;
        }
        // A model without a name takes that of its size, so a SmallCup model is registered as
        // "SmallCup".
        d.name = n.String("name", EnumName(d.cupType));
        // Reported separately because the fallback of 1 in the next read would otherwise pass for
        // a real layer count.
        if (!n.Has("layers")) n.Report("layers", "expected the number of liquid layers that fill the cup (1 to 15)");
        d.liquidBlandShapesAmount = n.Int("layers", 1, 1, 15);
        d.scale = n.Float("scale", d.scale, 0.001f, 100.f);
        d.diameter = n.Float("diameter", d.diameter, 0.01f, 100.f);
        d.height = n.Float("height", d.height, 0.01f, 100.f);
        // Either node may be missing; the design then keeps its own value for that end. Position
        // and scale also fall back separately, so an end may give just one of them.
        SceneNode low = n["layerStart"], high = n["layerEnd"];
        d.blandShapeStartPos = low.Vec3("position", d.blandShapeStartPos);
        d.blandShapeStartScale = low.Vec3("scale", d.blandShapeStartScale);
        d.blandShapeEndPos = high.Vec3("position", d.blandShapeEndPos);
        d.blandShapeEndScale = high.Vec3("scale", d.blandShapeEndScale);
        d.cupStartColor = n.Color("startColor", d.cupStartColor);
        d.cupEndColor = n.Color("endColor", d.cupEndColor);
        d.handle = n.Bool("handle", d.handle);
        d.sleeve = n.Bool("sleeve", d.sleeve);
        d.partColor = n.Color("partColor", d.partColor);
        d.ingredientsThatCanBeAdded = n.EnumList<IngredientType>("accepts");
        if (d.ingredientsThatCanBeAdded.empty()) n.Report("accepts", "expected the ingredients the cup takes (one or more)");
        // The section's vessel is the fallback, so a model lists only what differs from it.
        const Vessel v = ReadVessel(n["pouringVessel"], vessel);
        d.vesselPosition = v.position;
        d.cupIdleRotation = v.idleRotation;
        d.cupPouringRotation = v.pouringRotation;
        d.cupRotationTransitionDuration = v.transitionDuration;
        d.cupBoundaries = bounds;
        d.speed = speed;
        d.boxCastSize = boxCastSize;

        const std::string layerName = n.RequiredString("liquidTemplate");
        // An unknown name is reported and leaves the design's template unset, but the cup is still
        // built, so mistakes further down are found in the same run.
        if (auto it = layers.find(layerName); it != layers.end()) d.liquidTemplate = it->second;
        else if (!layerName.empty())
            n.Report("liquidTemplate", "expected the name of one of the layerTemplates (\"" + layerName + "\" is none)");
        const std::string lidName = n.RequiredString("lid");
        if (auto it = lids.find(lidName); it != lids.end()) d.lidTemplate = it->second;
        else if (!lidName.empty()) n.Report("lid", "expected the name of one of the lids (\"" + lidName + "\" is none)");

        // The design is passed on as it stands, so every field must be filled in before this call.
        platform::Template tpl = MakeCupTemplate(d);
        // A refused size skips the three steps below. With two SmallCup entries, the second is
        // neither registered by name, nor added to the manager's models, nor declared.
        if (!ctx.AddTemplateOfKind("cups", d.cupType, tpl, n["cupType"])) continue;  // one model per size
        ctx.AddTemplate(d.name, tpl, n);
        // The last member starts empty: no cup is made here, only the size and its template are
        // listed.
        manager->cupModels.push_back(CupModel{d.cupType, tpl, {}});
        // Hands the context the same layer count and ingredient list the template was built from,
        // so the two agree.
        ctx.DeclareCupModel(d.cupType, d.liquidBlandShapesAmount, d.ingredientsThatCanBeAdded, n);
    }
}
