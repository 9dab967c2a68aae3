// Building the play scene from data: the catalogues' validation, the registries that sections share,
// the checks across sections, and the shipped scenes/play.json.
#include <gtest/gtest.h>

#include <set>

#include "ingredients/IngredientManager.h"
#include "platform/Ui.h"
#include "recipes/RecipeManager.h"
#include "scenes/PlayScene.h"
#include "scenes/SceneContext.h"
#include "scenes/ingredients_section.h"
#include "scenes/recipes_section.h"
#include "support/support.h"

using namespace platform;
using testing_support::LogCapture;

namespace {

// A minimal valid catalogue pair; tests splice one bad part into it.
const char* kIngredients = R"("ingredients": {"catalogue": [
    {"ingredientType": "Milk", "ingredientPhysicalState": "Liquid", "amount": -1, "blandShapeAmount": 2,
     "machineInteractions": [{"machineType": "CoffeeMachine", "resultType": "WarmMilk"}]},
    {"ingredientType": "WarmMilk", "ingredientPhysicalState": "Liquid", "amount": 0, "blandShapeAmount": 2},
    {"ingredientType": "Sugar", "ingredientPhysicalState": "Powder", "amount": -1}]})";
// This pair passes the checks because each required ingredient can be obtained: Milk and Sugar
// have amount -1, and WarmMilk, whose stock is 0, is what the CoffeeMachine makes from Milk. A
// test that replaces one half has to keep Milk, WarmMilk and Sugar usable, or the recipes here add
// errors of their own.
const char* kRecipes = R"("recipes": {"catalogue": [
    {"recipeID": 0, "cupType": "SmallCup", "requiredIngredientTypes": ["Milk"]},
    {"recipeID": 1, "cupType": "MediumCup", "requiredIngredientTypes": ["WarmMilk", "Sugar"], "price": 20}]})";

// Joins the two sections into one JSON object, recipes first. An empty string leaves its section
// out, and the comma is added when both are present, so Scene("", kIngredients) gives an object
// with just the ingredients section and the text still parses.
std::string Scene(const std::string& recipes, const std::string& ingredients) {
    std::string parts;
    if (!recipes.empty()) parts += recipes;
    if (!recipes.empty() && !ingredients.empty()) parts += ",";
    parts += ingredients;
    return "{" + parts + "}";
}

// Flattens the errors into plain strings, so that PrintToString can show the complete list when an
// expectation on the number of errors fails.
std::vector<std::string> Messages(const SceneBuildResult& r) {
    std::vector<std::string> out;
    for (const SceneError& e : r.errors) out.push_back(e.Message());
    return out;
}

// Only the two catalogue sections, so that other subsystems' sections do not take part.
SceneBuildResult BuildCatalogues(World& world, const std::string& text) {
    // The name passed here is the prefix of each expected message; no file is opened. The reader
    // is declared before the context that refers to it, so it is also destroyed after it.
    auto reader = SceneReader::FromText(text, "scenes/play.json");
    SceneContext ctx(world, *reader);
    // Recipes are built before the ingredients they name, so whether an ingredient has a record
    // cannot be decided inside this call. Such checks need both catalogues, which is why Finish
    // comes after both section builders.
    BuildRecipesSection(ctx);
    BuildIngredientsSection(ctx);
    ctx.Finish();
    // The errors go to the log as well as into the result. The Refusals tests count the log line,
    // so without this call their second expectation would fail. It has to follow Finish, or errors
    // found there would not be logged.
    reader->LogErrors();
    return SceneBuildResult{reader->errors()};
}

// Goes through LoadScene rather than calling the builder directly, so the managers are looked up
// through instance() after a complete scene load, the way running code would find them.
TEST(PlaySceneData, AValidPairOfCataloguesBuildsBothManagers) {
    World world;
    LogCapture log;
    world.RegisterScene(1, "play", [](World& w) {
        // The result is local to the callback, so it is checked here. The log check at the end of
        // the test covers the load as a whole.
        SceneBuildResult r = BuildCatalogues(w, Scene(kRecipes, kIngredients));
        EXPECT_TRUE(r.ok()) << ::testing::PrintToString(Messages(r));
    });
    world.LoadScene(1);
    RecipeManager* recipes = RecipeManager::instance();
    // An ASSERT, because the next lines index entry 1 and must not run on a shorter list.
    ASSERT_EQ(recipes->recipes.size(), 2u);
    EXPECT_EQ(recipes->recipes[1].price, 20);
    EXPECT_EQ(recipes->recipes[1].cupType, CupType::MediumCup);
    // The order matters, not just the content: the cup check adds up the layers in the listed
    // order, so WarmMilk has to stay ahead of Sugar.
    EXPECT_EQ(recipes->recipes[1].requiredIngredientTypes,
              (std::vector<IngredientType>{IngredientType::WarmMilk, IngredientType::Sugar}));
    IngredientManager* ingredients = IngredientManager::instance();
    ASSERT_EQ(ingredients->ingredients.size(), 3u);
    Ingredient* milk = ingredients->GetIngredientByType(IngredientType::Milk);
    // The -1 must arrive unchanged. It is the lowest amount the catalogue accepts and marks a
    // stock that is not limited, so clamping it to 0 would turn Milk into an ingredient that has
    // run out.
    EXPECT_EQ(milk->amount, -1);
    EXPECT_EQ(milk->manager(), ingredients);
    bool didFind = false;
    // Follows the machineInteractions entry of the Milk record: CoffeeMachine as the input
    // machine, WarmMilk as the result type.
    EXPECT_EQ(ingredients->GetIngredientTypeResult(milk, MachineType::CoffeeMachine, didFind), IngredientType::WarmMilk);
    EXPECT_EQ(log.Errors(), 0) << log.Dump();
}

// One rejected scene. The name becomes part of the test's name, so it must be unique within the
// suite and made of letters, digits or underscores. The scene is a std::string because the cases
// assemble it at run time.
struct Refusal {
    const char* name;
    std::string scene;
    std::string message;  // the one error expected
};

// Carries no state of its own; each case builds a fresh World from its parameter.
class Refusals : public ::testing::TestWithParam<Refusal> {};

// Each case breaks one rule and must give exactly one error. That also tests that one mistake does
// not set off others: with the ingredient catalogue absent, for example, the recipes are not
// reported again for naming ingredients without a record.
TEST_P(Refusals, NameTheFileTheFieldAndWhatWasExpected) {
    World world;
    LogCapture log;
    SceneBuildResult r = BuildCatalogues(world, GetParam().scene);
    ASSERT_EQ(r.errors.size(), 1u) << ::testing::PrintToString(Messages(r));
    EXPECT_EQ(r.errors[0].Message(), GetParam().message);
    // The same text must reach the log once. A count of 2 would mean that an error was recorded or
    // logged twice.
    EXPECT_EQ(log.Count(LogLevel::Error, GetParam().message), 1);
}

// Replaced ingredient catalogues repeat Milk, WarmMilk and Sugar so that kRecipes stays satisfied
// and the bad entry is the sole error. Offset 16 in the insert calls is the position just after
// the opening brace, since the text "ingredients": { is 13 + 1 + 1 + 1 characters long; the
// inserted field ends with a comma and so lands ahead of the catalogue. LiquidWithoutLayers also
// shows the default state: Milk gives no ingredientPhysicalState and is still treated as a liquid,
// while the powder Sugar may omit blandShapeAmount.
INSTANTIATE_TEST_SUITE_P(
    Catalogues, Refusals,
    ::testing::Values(
        Refusal{"MissingRecipeSection", Scene("", kIngredients), "scenes/play.json: recipes: expected the recipes section"},
        Refusal{"MissingRecipeCatalogue", Scene(R"("recipes": {"checkRecipeOrder": true})", kIngredients),
                "scenes/play.json: recipes.catalogue: expected the recipe catalogue: a list of recipes"},
        Refusal{"MissingIngredientCatalogue", Scene(kRecipes, R"("ingredients": {})"),
                "scenes/play.json: ingredients.catalogue: expected the ingredient catalogue: a list of ingredients"},
        Refusal{"RecipeWithoutIngredients",
                Scene(R"("recipes": {"catalogue": [{"recipeID": 0, "cupType": "SmallCup", "requiredIngredientTypes": ["Milk"]},
                       {"recipeID": 1, "cupType": "SmallCup", "requiredIngredientTypes": ["Milk"]},
                       {"recipeID": 2, "cupType": "SmallCup", "requiredIngredientTypes": []}]})",
                      kIngredients),
                "scenes/play.json: recipes.catalogue[2].requiredIngredientTypes: expected at least one ingredient"},
        Refusal{"DuplicateRecipeId",
                Scene(R"("recipes": {"catalogue": [{"recipeID": 4, "cupType": "SmallCup", "requiredIngredientTypes": ["Milk"]},
                       {"recipeID": 5, "cupType": "SmallCup", "requiredIngredientTypes": ["Milk"]},
                       {"recipeID": 4, "cupType": "SmallCup", "requiredIngredientTypes": ["Sugar"]}]})",
                      kIngredients),
                "scenes/play.json: recipes.catalogue[2].recipeID: expected a recipe id not used before (4 is already "
                "used at recipes.catalogue[0].recipeID)"},
        Refusal{"OneRecipe",
                Scene(R"("recipes": {"catalogue": [{"recipeID": 0, "cupType": "SmallCup", "requiredIngredientTypes": ["Milk"]}]})",
                      kIngredients),
                "scenes/play.json: recipes.catalogue: expected at least two recipes, because entry 0 is never ordered "
                "(found 1)"},
        Refusal{"RecipeWithoutCup",
                Scene(R"("recipes": {"catalogue": [{"recipeID": 0, "cupType": "SmallCup", "requiredIngredientTypes": ["Milk"]},
                       {"recipeID": 1, "requiredIngredientTypes": ["Milk"]}]})",
                      kIngredients),
                "scenes/play.json: recipes.catalogue[1].cupType: expected the cup the drink is made in: SmallCup, "
                "MediumCup or LargeCup"},
        Refusal{"UnknownIngredientType",
                Scene(kRecipes, R"("ingredients": {"catalogue": [
                    {"ingredientType": "Milk", "blandShapeAmount": 2, "amount": -1}, {"ingredientType": "WarmMilk", "blandShapeAmount": 2, "amount": -1},
                    {"ingredientType": "Sugar", "ingredientPhysicalState": "Powder", "amount": -1}, {"ingredientType": "Cocoa", "amount": -1}]})"),
                "scenes/play.json: ingredients.catalogue[3].ingredientType: expected one of CoffeeBeans, Milk, Sugar, "
                "BlueBerry, BlueBerrySmothie, Espresso, WarmMilk (found \"Cocoa\")"},
        Refusal{"UnknownRecipeIngredient",
                Scene(R"("recipes": {"catalogue": [{"recipeID": 0, "cupType": "SmallCup", "requiredIngredientTypes": ["Milk"]},
                       {"recipeID": 1, "cupType": "SmallCup", "requiredIngredientTypes": ["Milk", "Tea"]}]})",
                      kIngredients),
                "scenes/play.json: recipes.catalogue[1].requiredIngredientTypes[1]: expected one of CoffeeBeans, Milk, "
                "Sugar, BlueBerry, BlueBerrySmothie, Espresso, WarmMilk (found \"Tea\")"},
        Refusal{"RecipeIngredientWithoutRecord",
                Scene(R"("recipes": {"catalogue": [{"recipeID": 0, "cupType": "SmallCup", "requiredIngredientTypes": ["Milk"]},
                       {"recipeID": 1, "cupType": "SmallCup", "requiredIngredientTypes": ["Espresso"]}]})",
                      kIngredients),
                "scenes/play.json: recipes.catalogue[1].requiredIngredientTypes: expected ingredients of the ingredient "
                "catalogue (Espresso has no record)"},
        Refusal{"RecipeIngredientThatRunsOut",
                Scene(R"("recipes": {"catalogue": [{"recipeID": 0, "cupType": "SmallCup", "requiredIngredientTypes": ["Milk"]},
                       {"recipeID": 1, "cupType": "SmallCup", "requiredIngredientTypes": ["Milk", "Sugar"]}]})",
                      R"("ingredients": {"catalogue": [{"ingredientType": "Milk", "blandShapeAmount": 2, "amount": -1},
                       {"ingredientType": "Sugar", "ingredientPhysicalState": "Powder", "amount": 5}]})"),
                "scenes/play.json: recipes.catalogue[1].requiredIngredientTypes: expected ingredients the player can "
                "always get (Sugar has a limited stock and no machine makes it)"},
        Refusal{"TypeGivenTwice",
                Scene(kRecipes, R"("ingredients": {"catalogue": [
                    {"ingredientType": "Milk", "blandShapeAmount": 2, "amount": -1}, {"ingredientType": "WarmMilk", "blandShapeAmount": 2, "amount": -1},
                    {"ingredientType": "Sugar", "ingredientPhysicalState": "Powder", "amount": -1},
                    {"ingredientType": "Milk", "blandShapeAmount": 1, "amount": -1}]})"),
                "scenes/play.json: ingredients.catalogue[3].ingredientType: expected one record per ingredient type (Milk "
                "is already given at ingredients.catalogue[0].ingredientType)"},
        Refusal{"StockBelowUnlimited",
                Scene(kRecipes, R"("ingredients": {"catalogue": [
                    {"ingredientType": "Milk", "blandShapeAmount": 2, "amount": -1},
                    {"ingredientType": "WarmMilk", "blandShapeAmount": 2, "amount": -1},
                    {"ingredientType": "Sugar", "ingredientPhysicalState": "Powder", "amount": -1},
                    {"ingredientType": "BlueBerry", "ingredientPhysicalState": "Solid", "amount": -2}]})"),
                "scenes/play.json: ingredients.catalogue[3].amount: expected a whole number from -1 to 1000000 (found -2)"},
        Refusal{"LiquidWithoutLayers",
                Scene(kRecipes, R"("ingredients": {"catalogue": [
                    {"ingredientType": "Milk", "amount": -1}, {"ingredientType": "WarmMilk", "blandShapeAmount": 2, "amount": -1},
                    {"ingredientType": "Sugar", "ingredientPhysicalState": "Powder", "amount": -1}]})"),
                "scenes/play.json: ingredients.catalogue[0].blandShapeAmount: expected the layers one pour of a liquid "
                "adds (1 to 20)"},
        Refusal{"PowderThatFitsAFullCup",
                Scene(kRecipes, R"("ingredients": {"catalogue": [
                    {"ingredientType": "Milk", "blandShapeAmount": 2, "amount": -1}, {"ingredientType": "WarmMilk", "blandShapeAmount": 2, "amount": -1},
                    {"ingredientType": "Sugar", "ingredientPhysicalState": "Powder", "blandShapeAmount": 0, "amount": -1}]})"),
                "scenes/play.json: ingredients.catalogue[2].blandShapeAmount: expected a whole number from 1 to 20 "
                "(found 0)"},
        Refusal{"ProductWithoutRecord",
                Scene(kRecipes, R"("ingredients": {"catalogue": [
                    {"ingredientType": "Milk", "blandShapeAmount": 2, "amount": -1,
                     "machineInteractions": [{"machineType": "Blender", "resultType": "BlueBerrySmothie"}]},
                    {"ingredientType": "WarmMilk", "blandShapeAmount": 2, "amount": -1},
                    {"ingredientType": "Sugar", "ingredientPhysicalState": "Powder", "amount": -1}]})"),
                "scenes/play.json: ingredients.catalogue[0].machineInteractions[0].resultType: expected a product that "
                "has a record in the catalogue (BlueBerrySmothie has none)"},
        Refusal{"UnknownDragImageTemplate",
                Scene(kRecipes, std::string(kIngredients).insert(16, R"("ingredientControllerTemplate": "dragImage", )")),
                "scenes/play.json: ingredients.ingredientControllerTemplate: expected the name of a template "
                "(\"dragImage\" is unknown; none is registered)"},
        Refusal{"UnknownDragImageHolder",
                Scene(kRecipes, std::string(kIngredients).insert(16, R"("ingredientControllerHolder": "Tray", )")),
                "scenes/play.json: ingredients.ingredientControllerHolder: expected the name of a scene object "
                "(\"Tray\" is unknown; known: IngredientManager, RecipeManager)"},
        Refusal{"SectionThatIsNotAnObject", Scene(kRecipes, R"("ingredients": [1, 2])"),
                "scenes/play.json: ingredients: expected the ingredients section to be an object"}),
    [](const auto& info) { return std::string(info.param.name); });

// What a cups section does with its part of the file: one template per size, and the model's facts.
void ReadCupModels(SceneContext& ctx) {
    // Reads the list through the context, so a bad field is reported under its full path, such as
    // cups.models[2].cupType.
    SceneNode models = ctx.Section("cups").List("models");
    for (size_t i = 0; i < models.size(); ++i) {
        SceneNode m = models[i];
        // The fallback None applies when the field is absent, and the same value is then used as
        // the kind under which the template is registered.
        const CupType size = m.Enum("cupType", CupType::None);
        Template tpl{"cup", [](World& w) { return w.CreateObject("cup"); }};
        // A refused template ends the work on this entry. Otherwise a second SmallCup would
        // declare a second set of facts for the same size, and the later checks could report
        // against either one. The cupType node is passed along so that the message points at that
        // field rather than at the entire model.
        if (!ctx.AddTemplateOfKind("cups", size, tpl, m["cupType"])) continue;
        // The entry's own node goes in here, because messages about a cup quote the place of its
        // model, as in "the SmallCup model at cups.models[0]". The layer count falls back to 1 and
        // must lie between 1 and 15.
        ctx.DeclareCupModel(size, m.Int("liquidBlandShapesAmount", 1, 1, 15),
                            m.EnumList<IngredientType>("ingredientsThatCanBeAdded"), m);
    }
}

// What an effects section does: one template per kind.
void ReadEffects(SceneContext& ctx) {
    // Unlike the cups there is nothing more to declare for an effect, so the return value of
    // AddTemplateOfKind is not needed. A second entry of the same kind is recorded as an error
    // inside that call.
    SceneNode list = ctx.Section("effects").List("effectModels");
    for (size_t i = 0; i < list.size(); ++i) {
        Template tpl{"fx", [](World& w) { return w.CreateObject("fx"); }};
        ctx.AddTemplateOfKind("effects", list[i].Enum("effectType", EffectType::Sparkles), tpl, list[i]["effectType"]);
    }
}

// Same steps as BuildCatalogues with cups and effects added, but the errors are returned without
// being logged, so tests that use it look at the result and not at a LogCapture.
SceneBuildResult BuildWithSections(World& world, const std::string& text) {
    auto reader = SceneReader::FromText(text, "scenes/play.json");
    SceneContext ctx(world, *reader);
    BuildRecipesSection(ctx);
    BuildIngredientsSection(ctx);
    // The cup models are declared after recipes and ingredients have been built. Whether a pour or
    // a recipe fits its cup can therefore be judged in Finish at the earliest, once the four
    // sections have been read.
    ReadCupModels(ctx);
    ReadEffects(ctx);
    ctx.Finish();
    return SceneBuildResult{reader->errors()};
}

// Sized to satisfy both recipes of kRecipes with kIngredients. Milk takes 2 of the small cup's 4
// layers; WarmMilk takes 2 layers in the medium cup and Sugar needs room for 1 more, which makes 3
// of 6. Both cups also accept what their recipe lists.
const char* kCups = R"("cups": {"models": [
    {"cupType": "SmallCup", "liquidBlandShapesAmount": 4, "ingredientsThatCanBeAdded": ["Milk", "Sugar", "WarmMilk"]},
    {"cupType": "MediumCup", "liquidBlandShapesAmount": 6, "ingredientsThatCanBeAdded": ["Milk", "Sugar", "WarmMilk"]}]})";
// Two different kinds, so the rule of one template per kind has nothing to report in the tests
// that are about cups.
const char* kEffects = R"("effects": {"effectModels": [{"effectType": "Confetti"}, {"effectType": "ingredientSolidEffect"}]})";

// Puts the complete scene together around kRecipes. The ingredients come last in the parameter
// list because most callers keep the default, although they are written second in the text.
std::string WithSections(const std::string& cups, const std::string& effects, const std::string& ingredients = kIngredients) {
    // Appended piece by piece: GCC 12's optimiser misreads a chain of + on a literal as overlapping copies.
    std::string out = "{";
    // Each part is followed by a comma, and the next line turns the last comma into the closing
    // brace. That relies on each part being a complete, non-empty section: unlike Scene, an empty
    // string here would leave two commas in a row and the text would no longer parse.
    for (const std::string& part : {std::string(kRecipes), ingredients, cups, effects}) out.append(part).append(",");
    out.back() = '}';
    return out;
}

// The baseline for the tests below. They change one section at a time, so an error there comes
// from that change and not from the shared texts.
TEST(SceneSections, ConsistentCupsAndEffectsPassEveryCheck) {
    World world;
    SceneBuildResult r = BuildWithSections(world, WithSections(kCups, kEffects));
    EXPECT_TRUE(r.ok()) << ::testing::PrintToString(Messages(r));
}

// The third model repeats SmallCup with 5 layers and no accepted ingredients. Had its facts been
// taken, the Milk recipe could be reported too; a single error shows that the first model stays in
// force. The other two models fit their recipes, with 2 of 4 and 3 of 6 layers.
TEST(SceneSections, TwoCupTemplatesOfOneSizeAreRefused) {
    World world;
    SceneBuildResult r = BuildWithSections(world, WithSections(R"("cups": {"models": [
        {"cupType": "SmallCup", "liquidBlandShapesAmount": 4, "ingredientsThatCanBeAdded": ["Milk"]},
        {"cupType": "MediumCup", "liquidBlandShapesAmount": 6, "ingredientsThatCanBeAdded": ["WarmMilk", "Sugar"]},
        {"cupType": "SmallCup", "liquidBlandShapesAmount": 5}]})",
                                                                kEffects));
    ASSERT_EQ(r.errors.size(), 1u) << ::testing::PrintToString(Messages(r));
    // The message gives both places: the entry that was refused and the earlier one it collides
    // with.
    EXPECT_EQ(r.errors[0].Message(), "scenes/play.json: cups.models[2].cupType: expected at most one template per kind "
                                     "in cups (SmallCup is already given at cups.models[0].cupType)");
}

// Coin sits between the two Confetti entries, so the duplicate is found by kind and not by
// comparing neighbours. Index 2 is refused and index 0 is named as the first use.
TEST(SceneSections, TwoEffectTemplatesOfOneKindAreRefused) {
    World world;
    SceneBuildResult r = BuildWithSections(
        world, WithSections(kCups, R"("effects": {"effectModels": [{"effectType": "Confetti"}, {"effectType": "Coin"},
                                                                 {"effectType": "Confetti"}]})"));
    ASSERT_EQ(r.errors.size(), 1u) << ::testing::PrintToString(Messages(r));
    EXPECT_EQ(r.errors[0].Message(), "scenes/play.json: effects.effectModels[2].effectType: expected at most one "
                                     "template per kind in effects (Confetti is already given at "
                                     "effects.effectModels[0].effectType)");
}

// Milk pours 5 layers here, one more than the small cup's 4 and within the medium cup's 6. The
// second recipe stays clean because WarmMilk at 2 and Sugar at 1 need 3 of 6 layers.
TEST(SceneSections, ALiquidWhoseLayersExceedACupThatTakesItIsRefused) {
    World world;
    SceneBuildResult r = BuildWithSections(world, WithSections(kCups, kEffects, R"("ingredients": {"catalogue": [
        {"ingredientType": "Milk", "blandShapeAmount": 5, "amount": -1}, {"ingredientType": "WarmMilk", "blandShapeAmount": 2, "amount": -1},
        {"ingredientType": "Sugar", "ingredientPhysicalState": "Powder", "amount": -1}]})"));
    // The medium cup holds the pour; the small one does not, and so its milk recipe does not fit either.
    ASSERT_EQ(r.errors.size(), 2u) << ::testing::PrintToString(Messages(r));
    // The order of the two errors is part of the test: the check of single pours against cups
    // reports before the check of whole recipes.
    EXPECT_EQ(r.errors[0].Message(), "scenes/play.json: ingredients.catalogue[0].blandShapeAmount: expected at most 4 "
                                     "layers, because the SmallCup model at cups.models[0] takes Milk and holds 4");
    // The recipe is measured by the room it needs, which for Milk alone is its 5 layers against 4.
    EXPECT_EQ(r.errors[1].Message(), "scenes/play.json: recipes.catalogue[0].requiredIngredientTypes: expected "
                                     "ingredients that fit the SmallCup in their listed order (5 layers of room, the "
                                     "cup holds 4)");
}

// Covers the two ways in which a recipe can fail its cup: an ingredient the cup does not accept,
// and accepted ingredients that need too much room together.
TEST(SceneSections, ARecipeItsCupCannotMakeIsRefused) {
    // The first field describes the case and is shown on failure; the other three are the sections
    // to splice in and the one message expected.
    struct Case {
        const char* what;
        std::string cups, ingredients, message;
    };
    // Each case leaves the other rule satisfied. In the first, the medium cup holds exactly the 3
    // layers needed (2 + 1), so just the refused Sugar is reported. In the second, WarmMilk pours
    // 6 into a cup of 6, which is allowed for a single pour, and the small cup does not take
    // WarmMilk, so its limit of 4 is not involved. Sugar then asks for 1 more, and 7 exceeds 6.
    const Case cases[] = {
        {"2 layers of warm milk fit the medium cup, but sugar is not accepted",
         R"("cups": {"models": [
            {"cupType": "SmallCup", "liquidBlandShapesAmount": 4, "ingredientsThatCanBeAdded": ["Milk"]},
            {"cupType": "MediumCup", "liquidBlandShapesAmount": 3, "ingredientsThatCanBeAdded": ["WarmMilk"]}]})",
         kIngredients,
         "scenes/play.json: recipes.catalogue[1].requiredIngredientTypes: expected ingredients that the MediumCup "
         "model at cups.models[1] accepts (Sugar is not among them)"},
        {"warm milk fills the medium cup, and the sugar after it needs one more layer of room",
         R"("cups": {"models": [
            {"cupType": "SmallCup", "liquidBlandShapesAmount": 4, "ingredientsThatCanBeAdded": ["Milk", "Sugar"]},
            {"cupType": "MediumCup", "liquidBlandShapesAmount": 6, "ingredientsThatCanBeAdded": ["Milk", "Sugar", "WarmMilk"]}]})",
         R"("ingredients": {"catalogue": [
            {"ingredientType": "Milk", "blandShapeAmount": 2, "amount": -1}, {"ingredientType": "WarmMilk", "blandShapeAmount": 6, "amount": -1},
            {"ingredientType": "Sugar", "ingredientPhysicalState": "Powder", "amount": -1}]})",
         "scenes/play.json: recipes.catalogue[1].requiredIngredientTypes: expected ingredients that fit the MediumCup "
         "in their listed order (7 layers of room, the cup holds 6)"},
    };
    for (const Case& c : cases) {
        // Adds the case's description to any failure in this iteration, since the loop runs within
        // a single test and the line number alone would not tell the cases apart.
        SCOPED_TRACE(c.what);
        World world;
        SceneBuildResult r = BuildWithSections(world, WithSections(c.cups, kEffects, c.ingredients));
        // An ASSERT returns from the whole test, so a wrong count in the first case also skips the
        // second.
        ASSERT_EQ(r.errors.size(), 1u) << ::testing::PrintToString(Messages(r));
        EXPECT_EQ(r.errors[0].Message(), c.message);
    }
}

// The ingredients section names a template, a holder and a rigid body before any of them is
// registered. They are added afterwards, and the names must still be resolved by the time Finish
// is done.
TEST(SceneSections, NamedTemplatesAndObjectsResolveWhateverTheSectionOrder) {
    World world;
    auto reader = SceneReader::FromText(
        R"({"ingredients": {"ingredientControllerTemplate": "dragImage", "ingredientControllerHolder": "Shelf",
            "ingredientsStartAmount": 2,
            "catalogue": [{"ingredientType": "Sugar", "ingredientPhysicalState": "Powder", "ingredientRigidBody": "grain", "amount": -1}]},
            "shelf": {"holder": "Shelf"}})",
        "scenes/play.json");
    // BeginBuild and EndBuild bracket the construction so that the manager's creation step waits
    // until EndBuild. Run any earlier, it would find neither the template nor the holder.
    world.BeginBuild();
    SceneContext ctx(world, *reader);
    BuildIngredientsSection(ctx);
    // a later section makes what the catalogue named
    GameObject* shelf = world.CreateObject("Shelf");
    // The last argument is the place in the file that an error about this name refers to. Here it
    // is the shelf section, which is why the message below ends in "already given at shelf".
    ctx.AddObject("Shelf", shelf, ctx.Section("shelf"));
    ctx.AddTemplate("dragImage", Template{"dragImage", [](World& w) { return w.CreateObject("drag"); }}, ctx.Section("shelf"));
    ctx.AddTemplate("grain", Template{"grain", [](World& w) { return w.CreateObject("grain"); }}, ctx.Section("shelf"));
    // Registers "grain" a second time under a node that the file does not contain. An absent node
    // still has a path, so the error can point at shelf.again.
    ctx.AddTemplate("grain", Template{"grain2", [](World& w) { return w.CreateObject("grain"); }}, ctx.Section("shelf")["again"]);
    // Must come before EndBuild: the names are resolved here, and the creation step then uses the
    // results.
    ctx.Finish();
    world.EndBuild();  // the manager's creation step runs now, with the resolved template
    // The repeated name is the single error, which also proves that the three forward references
    // were resolved without complaint.
    ASSERT_EQ(reader->errors().size(), 1u);
    EXPECT_EQ(reader->errors()[0].Message(), "scenes/play.json: shelf.again: expected a template name not used before "
                                             "(\"grain\" is already given at shelf)");
    IngredientManager* m = IngredientManager::instance();
    // Two controllers, from ingredientsStartAmount being 2. They can exist only if the creation
    // step had the dragImage template in hand.
    ASSERT_EQ(m->ingredientControllers.size(), 2u);
    // Compares the address of the parent, so the controller must hang under this very Shelf object
    // and not under another of the same name.
    EXPECT_EQ(m->ingredientControllers[0]->transform().parent(), &shelf->transform());
    // The first registration wins: a result of "grain2" would mean that the refused duplicate had
    // replaced it.
    EXPECT_EQ(m->ingredients[0].ingredientRigidBody.name, "grain");
}

// Milk has an interaction for the CoffeeMachine and none for the Blender, and Sugar has none at
// all. The coffee machine's list is therefore accepted, while each of the blender's two inputs is
// refused.
TEST(SceneSections, AMachineInputWithoutAProductIsRefused) {
    World world;
    // Starting from a std::string makes each + a string operation; a literal and a const char*
    // cannot be added to each other.
    auto reader = SceneReader::FromText(
        std::string("{") + kRecipes + "," + kIngredients +
            R"(, "machines": {"coffeeMachine": {"accepts": ["Milk"]}, "blender": {"accepts": ["Milk", "Sugar"]}}})",
        "scenes/play.json");
    SceneContext ctx(world, *reader);
    BuildRecipesSection(ctx);
    BuildIngredientsSection(ctx);
    SceneNode machines = ctx.Section("machines");
    // Takes the values and the node they came from separately: the values are compared with the
    // catalogue in the check, and the node supplies the path in the message.
    ctx.DeclareMachineInputs(MachineType::CoffeeMachine, machines["coffeeMachine"].EnumList<IngredientType>("accepts"),
                             machines["coffeeMachine"]["accepts"]);
    ctx.DeclareMachineInputs(MachineType::Blender, machines["blender"].EnumList<IngredientType>("accepts"),
                             machines["blender"]["accepts"]);
    ctx.Finish();
    // One error per ingredient, in the order in which the blender lists them, both pointing at the
    // same accepts field.
    ASSERT_EQ(reader->errors().size(), 2u);
    EXPECT_EQ(reader->errors()[0].Message(), "scenes/play.json: machines.blender.accepts: expected ingredients that the "
                                             "catalogue gives a Blender product (Milk has none)");
    EXPECT_EQ(reader->errors()[1].Message(), "scenes/play.json: machines.blender.accepts: expected ingredients that the "
                                             "catalogue gives a Blender product (Sugar has none)");
}

// The second reference is requested from inside the callback of the first. It must be served as
// well by the time Finish returns, even if it was added while references were being worked
// through.
TEST(SceneSections, AResolvedReferenceMayNameAnotherOne) {
    World world;
    auto reader = SceneReader::FromText(R"({"a": {"holder": "Tray", "next": "Cup"}})", "scenes/play.json");
    SceneContext ctx(world, *reader);
    SceneNode a = ctx.Section("a");
    ctx.AddObject("Tray", world.CreateObject("Tray"), a);
    ctx.AddObject("Cup", world.CreateObject("Cup"), a);
    // Captured by reference in both callbacks, so it has to live until Finish has returned.
    std::string seen;
    ctx.UseObject(a, "holder", [&](GameObject& tray) {
        seen += tray.name;
        ctx.UseObject(a, "next", [&](GameObject& cup) { seen += "+" + cup.name; });
    });
    ctx.Finish();
    // The text records order and number together: "Tray" alone would mean that the inner request
    // was dropped, and a repeated name that a callback had run twice.
    EXPECT_EQ(seen, "Tray+Cup");
    EXPECT_TRUE(reader->ok());
}

TEST(ShippedScenes, PlayJsonBuildsWithoutAnError) {
    World world;
    LogCapture log;
    RegisterGameScenes(world, DefaultScenesDir());
    SceneBuildResult result;
    // The callback hands nothing back, so the result is stored through the capture and read after
    // LoadScene.
    world.RegisterScene(1, "play", [&](World& w) { result = BuildPlayScene(w, DefaultScenesDir()); });
    world.LoadScene(1);
    EXPECT_TRUE(result.ok()) << ::testing::PrintToString(Messages(result));
    // Every authored field is read by some section: no misspelt name, no section left unwired.
    EXPECT_EQ(log.Count(LogLevel::Warning, "not read by the game"), 0) << log.Dump();
    // Runs the loaded scene for two seconds, so that errors which show up while objects update,
    // and not during the build, also reach the log before it is checked.
    testing_support::StepSeconds(world, 2.0);
    EXPECT_EQ(log.Errors(), 0) << log.Dump();

    RecipeManager* recipes = RecipeManager::instance();
    ASSERT_GE(recipes->recipes.size(), 9u);  // at least eight that are ordered
    std::set<CupType> cups;
    // Starts at 1 because entry 0 is never ordered. A size used by that entry alone would not
    // count as one the player meets.
    for (size_t i = 1; i < recipes->recipes.size(); ++i) cups.insert(recipes->recipes[i].cupType);
    // The set drops repeats, so 3 means that the ordered recipes use three different cup types,
    // however many recipes share one.
    EXPECT_EQ(cups.size(), 3u);
    IngredientManager* ingredients = IngredientManager::instance();
    // One record for each of the seven ingredient types that the reader's error messages list:
    // four raw ones and three that machines make.
    EXPECT_EQ(ingredients->ingredients.size(), 7u);
    bool didFind = false;
    // Looks up the record of the input and asks which product the given machine makes of it, so
    // each line below states one step of the game's production.
    auto product = [&](IngredientType in, MachineType machine) {
        return ingredients->GetIngredientTypeResult(ingredients->GetIngredientByType(in), machine, didFind);
    };
    EXPECT_EQ(product(IngredientType::CoffeeBeans, MachineType::CoffeeMachine), IngredientType::Espresso);
    EXPECT_EQ(product(IngredientType::Milk, MachineType::CoffeeMachine), IngredientType::WarmMilk);
    EXPECT_EQ(product(IngredientType::BlueBerry, MachineType::Blender), IngredientType::BlueBerrySmothie);
    // The raw ingredients are made by no machine in the three steps above, so a limited stock
    // could leave a recipe impossible to complete. The shipped file therefore has to give each of
    // them -1.
    for (IngredientType raw : {IngredientType::CoffeeBeans, IngredientType::Milk, IngredientType::Sugar, IngredientType::BlueBerry})
        EXPECT_EQ(ingredients->GetIngredientByType(raw)->amount, -1);
}

// Calls the builder directly in an empty World, without registering or loading a scene, so the
// objects are looked up in that World right after the build.
TEST(ShippedScenes, StartupJsonBuildsWithoutAnError) {
    World world;
    SceneBuildResult r = BuildStartupScene(world, DefaultScenesDir());
    EXPECT_TRUE(r.ok()) << ::testing::PrintToString(Messages(r));
    // The half second before the play scene shows the game's name, not an empty screen.
    GameObject* title = world.FindObject("SplashTitle");
    // Both pointers are asserted before use, so a renamed object or a lost Text component fails
    // the test instead of crashing it.
    ASSERT_NE(title, nullptr);
    ASSERT_NE(title->GetComponent<Text>(), nullptr);
    EXPECT_EQ(title->GetComponent<Text>()->text, "Brewline");
    EXPECT_NE(world.FindObjectOfType<Canvas>(), nullptr);
}

}  // namespace
