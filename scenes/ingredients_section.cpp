// Reading the ingredient catalogue.
#include "scenes/ingredients_section.h"

#include <map>

#include "ingredients/IngredientManager.h"

// Reads the catalogue in one pass and checks the machines' products in a second, because an
// ingredient may name a product whose record comes later in the list. A faulty record is reported
// and skipped while the rest are still read.
void ReadIngredientCatalogue(SceneContext& ctx, const SceneNode& section, IngredientManager& manager) {
    manager.ingredientsStartAmount = section.Int("ingredientsStartAmount", manager.ingredientsStartAmount, 0, 100);
    manager.movingSpriteTransitionDuration =
        section.Float("movingSpriteTransitionDuration", manager.movingSpriteTransitionDuration, 0.01f, 60.f);
    // The callbacks below test this reference before they write, so they do nothing if the manager
    // is gone by the time they run.
    platform::Ref<IngredientManager> ref(&manager);
    ctx.UseTemplate(section, "ingredientControllerTemplate", [ref](const platform::Template& t) {
        if (ref) ref->ingredientControllerTemplate = t;
    });
    ctx.UseObject(section, "ingredientControllerHolder", [ref](platform::GameObject& holder) {
        if (ref) ref->ingredientControllerHolder = &holder;
    });

    if (!section.Has("catalogue")) section.Report("catalogue", "expected the ingredient catalogue: a list of ingredients");
    SceneNode list = section.OptionalList("catalogue");
    // Keeps the path of the first record of each type, both to name it when a type is repeated and
    // to look up the products at the end.
    std::map<IngredientType, std::string> typesSeen;
    struct Product {
        IngredientType type;
        SceneNode at;
    };
    std::vector<Product> products;
    for (size_t i = 0; i < list.size(); ++i) {
        SceneNode n = list[i];
        if (!n.isObject()) {
            n.Report("expected an ingredient object");
            continue;
        }
        SceneNode typeNode = n["ingredientType"];
        if (!typeNode.exists()) {
            typeNode.Report("expected the ingredient's type");
            continue;
        }
        // A bad type makes AsEnum return its fallback, which looks just like a real CoffeeBeans
        // entry. Only the grown error count tells them apart; without this test an unknown type
        // would take the place of the beans, and the true record would be refused as a repeat.
        const size_t errorsBefore = ctx.reader().errors().size();
        const IngredientType type = typeNode.AsEnum(IngredientType::CoffeeBeans);
        if (ctx.reader().errors().size() != errorsBefore) continue;  // an unknown type
        if (auto [it, added] = typesSeen.try_emplace(type, typeNode.path()); !added) {
            typeNode.Report("expected one record per ingredient type (" + EnumName(type) + " is already given at " +
                            it->second + ")");
            continue;
        }

        // Called only after the type has passed its checks, so a refused entry leaves no empty
        // record behind. The reference is also kept by a callback below, so the manager must not
        // move its records when later ones are added.
        Ingredient& ing = manager.AddCatalogueIngredient();
        ing.ingredientType = type;
        ing.ingredientName = n.String("ingredientName", EnumName(type));
        ing.level = n.Int("level", 0);
        // The lower bound is the marker for unlimited stock itself, which lets a scene give that
        // marker as an amount. With no amount given, the ingredient starts with none.
        ing.amount = n.Int("amount", 0, Ingredient::kUnlimited, 1000000);
        ing.isUnlocked = n.Bool("isUnlocked", false);
        ing.isIngredientWarm = n.Bool("isIngredientWarm", false);
        ing.ingredientPhysicalState = n.Enum("ingredientPhysicalState", IngredientPhysicalState::Liquid);
        ing.ingredientSprite = n.String("ingredientSprite");
        ing.tegellTexture = n.String("tegellTexture");
        // Both kinds read the same range, but only a liquid must state the number. A liquid
        // without it is reported and goes on with 1.
        if (ing.ingredientPhysicalState == IngredientPhysicalState::Liquid) {
            if (!n.Has("blandShapeAmount")) n.Report("blandShapeAmount", "expected the layers one pour of a liquid adds (1 to 20)");
            ing.blandShapeAmount = n.Int("blandShapeAmount", 1, 1, 20);
        } else {
            // A solid or powder adds no layer, but a cup takes it only with this much room left.
            ing.blandShapeAmount = n.Int("blandShapeAmount", 1, 1, 20);
        }
        ing.blandShapeColor = n.Color("blandShapeColor", ing.blandShapeColor);
        ing.mainTexture = n.String("mainTexture");
        ing.normalMapTexture = n.String("normalMapTexture");
        ing.textureStartColor = n.Color("textureStartColor", ing.textureStartColor);
        ing.textureEndColor = n.Color("textureEndColor", ing.textureEndColor);
        ing.isMixed = n.Bool("isMixed", false);
        ing.spawnAmount = n.Int("spawnAmount", ing.spawnAmount, 0, 500);
        ctx.UseTemplate(n, "ingredientRigidBody", [&ing, ref](const platform::Template& t) {
            if (ref) ing.ingredientRigidBody = t;  // the record lives as long as its manager
        });

        SceneNode machines = n.OptionalList("machineInteractions");
        for (size_t k = 0; k < machines.size(); ++k) {
            SceneNode m = machines[k];
            MachineIngredientInteraction interaction;
            // None is the fallback, so an interaction without a machine is caught by the same
            // check as one that names None.
            interaction.machineType = m.Enum("machineType", MachineType::None);
            if (interaction.machineType == MachineType::None) {
                m.Report("machineType", "expected the machine that processes it: CoffeeMachine or Blender");
                continue;
            }
            // Asked before reading, because the fallback CoffeeBeans would otherwise pass for a
            // product the scene really named.
            if (!m.Has("resultType")) {
                m.Report("resultType", "expected the ingredient the machine makes of it");
                continue;
            }
            interaction.resultType = m.Enum("resultType", IngredientType::CoffeeBeans);
            ing.machineInteractions.push_back(interaction);
            ctx.DeclareProduct(type, interaction.machineType, interaction.resultType);
            // The node is stored with the type so that the check after the loop can report at the
            // very entry that names the missing product.
            products.push_back({interaction.resultType, m["resultType"]});
        }
        ctx.DeclareIngredient(type, ing.ingredientPhysicalState, ing.blandShapeAmount, ing.amount, n);
    }
    // A product lands on the shelf as stock of its own record.
    for (const Product& p : products)
        if (!typesSeen.count(p.type))
            p.at.Report("expected a product that has a record in the catalogue (" + EnumName(p.type) + " has none)");
}

// The manager is created and registered even when the section is unusable, so other sections that
// name "IngredientManager" still find it. Reading is then left out, which avoids follow-up reports
// such as the one about the missing catalogue.
void BuildIngredientsSection(SceneContext& ctx) {
    SceneNode section = ctx.Section("ingredients", true);
    platform::GameObject* go = ctx.world().CreateObject("IngredientManager");
    auto* manager = go->AddComponent<IngredientManager>();
    ctx.AddObject("IngredientManager", go, section);
    if (section.isObject()) ReadIngredientCatalogue(ctx, section, *manager);
}
