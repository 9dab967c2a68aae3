// The money and interface sections of the scene data: values applied, bad values refused with their
// path, and the authored play scene building both without a complaint.
#include <gtest/gtest.h>

#include <string>

#include "economy/MoneyBunchManager.h"
#include "economy/MoneyManager.h"
#include "scenes/PlayScene.h"
#include "scenes/SceneContext.h"
#include "scenes/economy_section.h"
#include "scenes/ui_section.h"
#include "support/support.h"
#include "ui/MenuManager.h"

namespace {

using platform::World;

// Builds the economy and interface sections into a world and reads the outcome back through the
// managers found there. BuildSections runs both builders on one JSON text inside a single build,
// finishes the context and returns the reader together with its errors as messages. The first two
// tests use it for good and for bad values. The last one takes the shipped scene through
// BuildPlayScene instead and looks for complaints in both the result and the log.
struct Built {
    std::unique_ptr<SceneReader> reader;
    std::vector<std::string> errors;
};

// The world belongs to the caller, so the managers can be examined after the return, while the
// context ends here. Messages are copied only after Finish, so errors added up to that point are
// included.
Built BuildSections(World& world, const std::string& text) {
    Built b;
    b.reader = SceneReader::FromText(text, "scenes/test.json");
    SceneContext ctx(world, *b.reader);
    world.BeginBuild();
    BuildEconomySection(ctx);
    BuildUiSection(ctx);
    world.EndBuild();
    ctx.Finish();
    for (const SceneError& e : b.reader->errors()) b.errors.push_back(e.Message());
    return b;
}

TEST(SectionsTest, ValuesOfTheDataReachTheManagers) {
    World world;
    const Built b = BuildSections(world, R"({
        "economy": {"money": {"incomeMultiplier": 1.5, "culture": "de-DE"},
                    "moneyDecks": {"initialSpawnAmount": 4, "spawnDelay": 0.2, "deck": {"animationSpeed": 3}}},
        "ui": {"cameraOnZ": 7, "eavningCursorRotation": [0, 0, -80], "texts": {"next": "Weiter"},
               "productWaypoints": [{"MachineType": "Blender", "first": [400, 300], "second": [380, 200]}]}})");
    // GoogleTest evaluates the streamed part only when the check fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(b.errors.empty()) << b.errors.front();
    MoneyManager* money = world.FindObjectOfType<MoneyManager>();
    ASSERT_NE(money, nullptr);
    EXPECT_FLOAT_EQ(money->incomeMultiplier, 1.5f);
    // 1500 is shortened to 1.5 thousand, which gives the "k", and the de-DE culture from the data
    // writes the decimal point as a comma.
    EXPECT_EQ(money->FormatEveryThirdPower(1500, "N0"), "1,5k");
    MoneyBunchManager* bunch = world.FindObjectOfType<MoneyBunchManager>();
    ASSERT_NE(bunch, nullptr);
    // The four decks of initialSpawnAmount exist without a frame being stepped. The check is fatal
    // because the first deck is read next, to see that the deck settings reached the spawned
    // objects.
    ASSERT_EQ(bunch->spawnedDecks.size(), 4u);
    EXPECT_FLOAT_EQ(bunch->spawnedDecks[0].moneyDeckController->animationSpeed, 3.0f);
    EXPECT_FLOAT_EQ(bunch->spawnDelay, 0.2f);
    MenuManager* menu = world.FindObjectOfType<MenuManager>();
    ASSERT_NE(menu, nullptr);
    EXPECT_FLOAT_EQ(menu->cameraOnZ, 7.0f);
    EXPECT_EQ(menu->eavningCursorRotation, platform::Vector3(0, 0, -80));
    EXPECT_NE(world.FindObject("NextButtonCaption", true), nullptr);
    EXPECT_EQ(world.FindObject("NextButtonCaption", true)->GetComponent<platform::Text>()->text, "Weiter");
    ASSERT_EQ(menu->movingSpiteMiddlePositions.size(), 1u);
    // A machine type without an entry in productWaypoints gives null, not the entry of another
    // machine.
    EXPECT_EQ(menu->GetIngredientUISpriteMiddlePosition(MachineType::CoffeeMachine), nullptr);
    const auto* blender = menu->GetIngredientUISpriteMiddlePosition(MachineType::Blender);
    ASSERT_NE(blender, nullptr);
    // The "first" pair of the data is the centre of the rectangle in screen coordinates.
    EXPECT_EQ(blender->ingredientMiddleRectTransfrom->screenRect().center(), platform::Vector2(400, 300));
}

TEST(SectionsTest, BadValuesAreRefusedWithTheirPath) {
    World world;
    testing_support::LogCapture log;
    const Built b = BuildSections(world, R"({
        "economy": {"money": {"incomeMultiplier": 5, "culture": "xx-YY", "shortNotations": ["k"]},
                    "moneyDecks": {"deck": {"size": [0.3, 0, 0.1]}}},
        "ui": {"productWaypoints": [{"MachineType": "Toaster", "first": [1, 2], "second": [3, 4]},
                                    {"first": [1, 2]}]}})");
    // Looks for a piece of text anywhere in any message, so a check can name the file, the path or
    // the wording.
    auto has = [&](const std::string& part) {
        for (const std::string& e : b.errors)
            if (e.find(part) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(has("scenes/test.json: economy.money.incomeMultiplier"));
    EXPECT_TRUE(has("economy.money.culture: expected a known number culture"));
    EXPECT_TRUE(has("economy.money.shortNotations"));
    // One zero among the three sizes is enough to have the whole value refused.
    EXPECT_TRUE(has("economy.moneyDecks.deck.size"));
    EXPECT_TRUE(has("ui.productWaypoints[0].MachineType"));
    // The second entry lacks its MachineType altogether, so the error carries the path of the
    // entry itself. In the first entry the field is there with an unknown value, and the path goes
    // down to the field.
    EXPECT_TRUE(has("ui.productWaypoints[1]: expected a MachineType"));
    // What was refused takes the class defaults.
    MoneyManager* money = world.FindObjectOfType<MoneyManager>();
    // The refused 5 is not cut down to the nearest allowed value, and the one-entry notation list
    // is replaced as a whole by the twelve defaults.
    EXPECT_FLOAT_EQ(money->incomeMultiplier, 0.5f);
    EXPECT_EQ(money->shortNotations.size(), 12u);
}

TEST(SectionsTest, TheAuthoredPlaySceneBuildsTheMoneySideAndTheInterface) {
    World world;
    testing_support::LogCapture log;
    const SceneBuildResult result = BuildPlayScene(world, DefaultScenesDir());
    // Errors from other sections are passed over here. rfind from position 0 gives 0 only when the
    // path begins with the section's name, so any other result is fine.
    for (const SceneError& e : result.errors) {
        EXPECT_NE(e.path.rfind("economy", 0), 0u) << e.Message();
        EXPECT_NE(e.path.rfind("ui", 0), 0u) << e.Message();
    }
    // Log lines are searched as well, in the form of file name followed by path.
    for (const auto& line : log.lines()) {
        EXPECT_EQ(line.text.find("play.json: economy"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("play.json: ui"), std::string::npos) << line.text;
    }
    EXPECT_NE(world.FindObjectOfType<MoneyManager>(), nullptr);
    ASSERT_NE(world.FindObjectOfType<MoneyBunchManager>(), nullptr);
    // The shipped data asks for twenty decks, and they are counted before any frame is stepped.
    EXPECT_EQ(world.FindObjectOfType<MoneyBunchManager>()->spawnedDecks.size(), 20u);
    MenuManager* menu = world.FindObjectOfType<MenuManager>();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->movingSpiteMiddlePositions.size(), 2u);
    testing_support::StepFrames(world, 2);
    EXPECT_TRUE(menu->menuPanel->activeSelf());  // the day waits for the play button
}

}  // namespace
