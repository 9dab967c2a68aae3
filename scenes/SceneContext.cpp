// Registries of a scene build and the checks that span several sections.
#include "scenes/SceneContext.h"

#include <algorithm>
#include <cassert>

namespace {
// Lists the registered names for an "unknown name" message, so that a typo in a scene file can be
// corrected from the log alone. Names a and b give "known: a, b".
template <class Map>
std::string KnownNames(const Map& map) {
    if (map.empty()) return "none is registered";
    std::string out = "known: ";
    bool first = true;
    for (const auto& [name, _] : map) {
        out += (first ? "" : ", ") + name;
        first = false;
    }
    return out;
}

bool Contains(const std::vector<IngredientType>& list, IngredientType t) {
    return std::find(list.begin(), list.end(), t) != list.end();
}
}  // namespace

// Returns the node even after reporting a problem, so the caller can go on and collect further
// errors. A missing section is reported only if it is required, but a present one must be an
// object either way.
SceneNode SceneContext::Section(std::string_view key, bool required) {
    SceneNode section = root()[key];
    if (required && !section.exists()) section.Report("expected the " + std::string(key) + " section");
    else if (section.exists() && !section.isObject())
        section.Report("expected the " + std::string(key) + " section to be an object");
    return section;  // fields of a section that is not an object read as missing
}

// The first template under a name wins. A repeat is dropped and reported at its own place, with
// the path of the first, so names resolve the same way whatever comes later.
void SceneContext::AddTemplate(const std::string& name, platform::Template tpl, const SceneNode& where) {
    auto [it, added] = templates_.try_emplace(name, Named{std::move(tpl), where.path()});
    if (!added) where.Report("expected a template name not used before (\"" + name + "\" is already given at " +
                             it->second.path + ")");
}

// Returns null for an unknown name. The pointer leads into templates_, so it is good only while
// that entry exists.
const platform::Template* SceneContext::FindTemplate(const std::string& name) const {
    auto it = templates_.find(name);
    return it == templates_.end() ? nullptr : &it->second.tpl;
}

// Follows the rule of AddTemplate: the first object keeps the name and a repeat is reported. A
// null object still claims its name, with an empty reference.
void SceneContext::AddObject(const std::string& name, platform::GameObject* object, const SceneNode& where) {
    auto [it, added] = objects_.try_emplace(name, NamedObject{object ? platform::Ref<platform::GameObject>(*object) : nullptr, where.path()});
    if (!added) where.Report("expected an object name not used before (\"" + name + "\" is already given at " +
                             it->second.path + ")");
}

// Null means either that the name is unknown or that its reference holds no object, so callers
// must check the result.
platform::GameObject* SceneContext::FindObject(const std::string& name) const {
    auto it = objects_.find(name);
    return it == objects_.end() ? nullptr : it->second.object.Get();
}

// The key is the pair of family and kind, so the same kind number may occur in two families
// without a clash. A repeat keeps the first template and returns false, which tells the caller
// that its own was not taken.
bool SceneContext::AddKind(const std::string& family, int kind, const std::string& kindName, platform::Template tpl,
                           const SceneNode& where) {
    auto [it, added] = kinds_.try_emplace({family, kind}, Named{std::move(tpl), where.path()});
    if (!added)
        where.Report("expected at most one template per kind in " + family + " (" + kindName + " is already given at " +
                     it->second.path + ")");
    return added;
}

// Only queues the request; Finish looks up the name and calls assign. A section may therefore name
// a template that a later section registers. Whatever assign captures must still be alive when
// Finish runs. An absent field is allowed and leaves assign uncalled, while an empty name is an
// error.
void SceneContext::UseTemplate(const SceneNode& owner, std::string_view key,
                               std::function<void(const platform::Template&)> assign) {
    SceneNode field = owner[key];
    if (!field.exists()) return;
    std::string name = field.AsString();
    if (name.empty()) {
        field.Report("expected the name of a template");
        return;
    }
    pendingTemplates_.push_back({std::move(name), field, std::move(assign)});
}

// The same deferral as UseTemplate, for scene objects: assign runs in Finish, and not at all if
// the field is absent or the name cannot be resolved.
void SceneContext::UseObject(const SceneNode& owner, std::string_view key,
                             std::function<void(platform::GameObject&)> assign) {
    SceneNode field = owner[key];
    if (!field.exists()) return;
    std::string name = field.AsString();
    if (name.empty()) {
        field.Report("expected the name of a scene object");
        return;
    }
    pendingObjects_.push_back({std::move(name), field, std::move(assign)});
}

// Like the other Declare methods, this records a fact without judging it, because the facts it
// must agree with may come from sections not built yet. The node is kept so that Finish can report
// at the right place in the file.
void SceneContext::DeclareCupModel(CupType size, int32_t layerCount, std::vector<IngredientType> accepts,
                                   const SceneNode& where) {
    cupModels_.push_back({size, layerCount, std::move(accepts), where});
}

// An amount of -1 means an unlimited stock; Finish relies on that when it checks recipes.
void SceneContext::DeclareIngredient(IngredientType type, IngredientPhysicalState state, int32_t layers,
                                     int32_t amount, const SceneNode& at) {
    ingredients_.push_back({type, state, layers, amount, at});
}

void SceneContext::DeclareRecipe(CupType cup, std::vector<IngredientType> ingredients, const SceneNode& where) {
    recipes_.push_back({cup, std::move(ingredients), where});
}

void SceneContext::DeclareMachineInputs(MachineType machine, std::vector<IngredientType> accepts,
                                        const SceneNode& where) {
    machines_.push_back({machine, std::move(accepts), where});
}

void SceneContext::DeclareProduct(IngredientType input, MachineType machine, IngredientType product) {
    products_.push_back({input, machine, product});
}

// Runs once, after all sections are built. It resolves the queued names first, templates and then
// objects, and then compares the declared facts with each other. Problems are reported on the
// nodes and do not stop the remaining checks.
void SceneContext::Finish() {
    assert(!finished_ && "a scene build is finished once");
    finished_ = true;

    // By index, and each entry moved out first: an assignment may register or name more.
    for (size_t i = 0; i < pendingTemplates_.size(); ++i) {
        PendingTemplate p = std::move(pendingTemplates_[i]);
        if (const platform::Template* t = FindTemplate(p.name)) p.assign(*t);
        else p.at.Report("expected the name of a template (\"" + p.name + "\" is unknown; " + KnownNames(templates_) + ")");
    }
    // Comes after the templates, so an object request queued by a template's assignment is still
    // picked up here.
    for (size_t i = 0; i < pendingObjects_.size(); ++i) {
        PendingObject p = std::move(pendingObjects_[i]);
        if (platform::GameObject* o = FindObject(p.name)) p.assign(*o);
        else p.at.Report("expected the name of a scene object (\"" + p.name + "\" is unknown; " + KnownNames(objects_) + ")");
    }

    // A cup takes an ingredient only with its amount of room left, so it must fit into every cup
    // that accepts it (a gas never goes into a cup).
    for (const IngredientFact& i : ingredients_) {
        if (i.state == IngredientPhysicalState::Gas) continue;
        for (const CupModelFact& c : cupModels_) {
            // Checked for each pair of ingredient and accepting cup: an ingredient of 3 layers
            // accepted by a cup that holds 2 is reported, even if no recipe combines them.
            if (Contains(c.accepts, i.type) && i.layers > c.layerCount)
                i.at["blandShapeAmount"].Report("expected at most " + std::to_string(c.layerCount) + " layers, because the " +
                                  EnumName(c.size) + " model at " + c.where.path() + " takes " + EnumName(i.type) +
                                  " and holds " + std::to_string(c.layerCount));
        }
    }

    // A machine that takes an ingredient must make something of it.
    for (const MachineFact& m : machines_)
        for (IngredientType t : m.accepts) {
            // Both input and machine must match; a product that another machine makes from the
            // same ingredient does not count.
            const bool makes = std::any_of(products_.begin(), products_.end(), [&](const ProductFact& p) {
                return p.input == t && p.machine == m.machine;
            });
            if (!makes)
                m.where.Report("expected ingredients that the catalogue gives a " + EnumName(m.machine) +
                               " product (" + EnumName(t) + " has none)");
        }

    // Every recipe must be makeable: its ingredients are in the catalogue and never run out for good
    // (unlimited, or made by a machine), and (once cups are authored) its cup exists and accepts each.
    for (const RecipeFact& r : recipes_) {
        for (IngredientType t : r.ingredients) {
            auto record = std::find_if(ingredients_.begin(), ingredients_.end(),
                                       [t](const IngredientFact& i) { return i.type == t; });
            // With no catalogue declared at all there is nothing to compare with, so these checks
            // are skipped instead of reporting every ingredient.
            if (ingredients_.empty()) break;
            if (record == ingredients_.end()) {
                r.where["requiredIngredientTypes"].Report("expected ingredients of the ingredient catalogue (" +
                                                          EnumName(t) + " has no record)");
                // Without a record there is no amount to judge, so the supply check below is
                // passed over.
                continue;
            }
            const bool made = std::any_of(products_.begin(), products_.end(),
                                          [t](const ProductFact& p) { return p.product == t; });
            // A stock of 5 passes only if some product entry yields the ingredient; a stock of -1
            // passes by itself.
            if (record->amount != -1 && !made)
                r.where["requiredIngredientTypes"].Report("expected ingredients the player can always get (" +
                                                          EnumName(t) + " has a limited stock and no machine makes it)");
        }
        if (cupModels_.empty()) continue;
        auto cup = std::find_if(cupModels_.begin(), cupModels_.end(), [&](const CupModelFact& c) { return c.size == r.cup; });
        if (cup == cupModels_.end()) {
            r.where["cupType"].Report("expected a cup size that has a cup model (" + EnumName(r.cup) + " has none)");
            // The room and acceptance checks below read the cup, so they cannot run without one.
            continue;
        }
        // Added in the listed order, each ingredient needs its amount of room, and liquids fill it.
        int32_t layers = 0, neededRoom = 0;
        // Take a liquid of 2 layers, a solid of 1 and a liquid of 1. The needs are 2, then 2 + 1 =
        // 3, then 2 + 1 = 3, so a cup of 3 is enough. With the solid last the need is 3 + 1 = 4,
        // so the listed order matters.
        for (IngredientType t : r.ingredients)
            for (const IngredientFact& i : ingredients_)
                if (i.type == t) {
                    neededRoom = std::max(neededRoom, layers + i.layers);
                    // Only liquids raise the level; other ingredients need their room at the
                    // moment they are added but leave it free for the next one.
                    if (i.state == IngredientPhysicalState::Liquid) layers += i.layers;
                    // The first record of a type counts, as in the catalogue lookup above. A type
                    // without a record adds nothing here, having been reported already.
                    break;
                }
        if (neededRoom > cup->layerCount)
            r.where["requiredIngredientTypes"].Report("expected ingredients that fit the " + EnumName(r.cup) +
                                                      " in their listed order (" + std::to_string(neededRoom) +
                                                      " layers of room, the cup holds " +
                                                      std::to_string(cup->layerCount) + ")");
        for (IngredientType t : r.ingredients)
            if (!Contains(cup->accepts, t))
                r.where["requiredIngredientTypes"].Report("expected ingredients that the " + EnumName(r.cup) +
                                                          " model at " + cup->where.path() + " accepts (" +
                                                          EnumName(t) + " is not among them)");
    }
}

// The object must not be null. The new component is returned so that the caller can set further
// properties on it.
platform::Image* AddImage(platform::GameObject* go, platform::Color color, const std::string& sprite, bool raycast) {
    auto* image = go->AddComponent<platform::Image>();
    image->color = color;
    image->sprite = sprite;
    image->raycastTarget = raycast;
    return image;
}
