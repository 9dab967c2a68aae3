// What every scene section builder receives: the world, the scene file, and registries through which
// sections refer to each other's templates and objects by name.
//
// Section convention: a subsystem writes scenes/<subsystem>_section.{h,cpp} with
//     void Build<Subsystem>Section(SceneContext& ctx);
// that reads its own key of the scene file (ctx.Section("<subsystem>")), creates its objects and
// managers, registers what others may name (AddTemplate, AddObject, AddTemplateOfKind) and names what
// others make through UseTemplate / UseObject, which are resolved after every section has run, so the
// order of sections never limits who may refer to whom. Bad data is reported through the nodes
// (node.Report("expected ...")); a section builds what it can and never throws.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/SharedTypes.h"
#include "platform/Ui.h"
#include "platform/World.h"
#include "scenes/SceneData.h"

class SceneContext {
public:
    SceneContext(platform::World& world, SceneReader& reader) : world_(world), reader_(reader) {}
    SceneContext(const SceneContext&) = delete;
    SceneContext& operator=(const SceneContext&) = delete;

    platform::World& world() { return world_; }
    SceneReader& reader() { return reader_; }
    SceneNode root() { return reader_.root(); }
    /// The file's section under `key`; a missing required section is reported ("expected the ... section").
    SceneNode Section(std::string_view key, bool required = false);

    // ---- named templates and objects ----
    /// Registers a template under a name unique in this scene (a repeated name is reported at `where`).
    void AddTemplate(const std::string& name, platform::Template tpl, const SceneNode& where);
    const platform::Template* FindTemplate(const std::string& name) const;
    void AddObject(const std::string& name, platform::GameObject* object, const SceneNode& where);
    platform::GameObject* FindObject(const std::string& name) const;

    /// Registers a template that must be the only one of its kind in `family` (e.g. "cups": one cup
    /// template per size; "effects": one effect template per kind). A second one of a kind is reported
    /// at `where` and refused (false).
    template <class E>
    bool AddTemplateOfKind(const std::string& family, E kind, platform::Template tpl, const SceneNode& where) {
        return AddKind(family, static_cast<int>(kind), EnumName(kind), std::move(tpl), where);
    }
    template <class E>
    const platform::Template* TemplateOfKind(const std::string& family, E kind) const {
        auto it = kinds_.find({family, static_cast<int>(kind)});
        return it == kinds_.end() ? nullptr : &it->second.tpl;
    }

    // ---- references resolved after every section ran ----
    /// When `owner` has the text field `key`, the template of that name is handed to `assign` at Finish
    /// (an unknown name is reported there). A missing field is no reference.
    void UseTemplate(const SceneNode& owner, std::string_view key, std::function<void(const platform::Template&)> assign);
    /// The same for a named object.
    void UseObject(const SceneNode& owner, std::string_view key, std::function<void(platform::GameObject&)> assign);

    // ---- facts for the checks across sections ----
    /// A cup model (cups section): its size, its layer capacity N and the ingredients it accepts.
    void DeclareCupModel(CupType size, int32_t layerCount, std::vector<IngredientType> accepts, const SceneNode& where);
    /// A catalogue ingredient (ingredient catalogue): its state, layers per pour and starting stock;
    /// `at` is its record.
    void DeclareIngredient(IngredientType type, IngredientPhysicalState state, int32_t layers, int32_t amount,
                           const SceneNode& at);
    /// A recipe (recipe catalogue): its cup and ingredients, for the checks against cups and ingredients.
    void DeclareRecipe(CupType cup, std::vector<IngredientType> ingredients, const SceneNode& where);
    /// A machine (machines section; the milk jug asks as the coffee machine): the ingredients it takes,
    /// each of which must have a product for it in the ingredient catalogue.
    void DeclareMachineInputs(MachineType machine, std::vector<IngredientType> accepts, const SceneNode& where);
    /// What the ingredient catalogue says `machine` makes of `input` (machines interactions).
    void DeclareProduct(IngredientType input, MachineType machine, IngredientType product);

    /// Resolves the references and runs the checks across sections. Call once, after every section.
    void Finish();

private:
    bool AddKind(const std::string& family, int kind, const std::string& kindName, platform::Template tpl,
                 const SceneNode& where);
    struct Named {
        platform::Template tpl;
        std::string path;
    };
    struct NamedObject {
        platform::Ref<platform::GameObject> object;
        std::string path;
    };
    struct PendingTemplate {
        std::string name;
        SceneNode at;
        std::function<void(const platform::Template&)> assign;
    };
    struct PendingObject {
        std::string name;
        SceneNode at;
        std::function<void(platform::GameObject&)> assign;
    };
    struct CupModelFact {
        CupType size;
        int32_t layerCount;
        std::vector<IngredientType> accepts;
        SceneNode where;
    };
    struct IngredientFact {
        IngredientType type;
        IngredientPhysicalState state;
        int32_t layers;
        int32_t amount;
        SceneNode at;
    };
    struct MachineFact {
        MachineType machine;
        std::vector<IngredientType> accepts;
        SceneNode where;
    };
    struct ProductFact {
        IngredientType input;
        MachineType machine;
        IngredientType product;
    };
    struct RecipeFact {
        CupType cup;
        std::vector<IngredientType> ingredients;
        SceneNode where;
    };

    platform::World& world_;
    SceneReader& reader_;
    std::map<std::string, Named> templates_;
    std::map<std::string, NamedObject> objects_;
    std::map<std::pair<std::string, int>, Named> kinds_;
    std::vector<PendingTemplate> pendingTemplates_;
    std::vector<PendingObject> pendingObjects_;
    std::vector<CupModelFact> cupModels_;
    std::vector<IngredientFact> ingredients_;
    std::vector<RecipeFact> recipes_;
    std::vector<MachineFact> machines_;
    std::vector<ProductFact> products_;
    bool finished_ = false;
};

/// Adds an image painted `color` with `sprite` to `go`; `raycast` makes it take presses.
platform::Image* AddImage(platform::GameObject* go, platform::Color color, const std::string& sprite, bool raycast);
