// `--dump-save`: a save file as JSON, or a clear error for a file that is not one.
#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <sstream>

#include "core/save/SaveCodec.h"
#include "core/save/SaveDump.h"
#include "support/save_samples.h"
#include "support/support.h"

namespace {

// Encodes a small save, writes it to disk and compares the whole dump, so spacing, commas and
// member order are all fixed by this test.
TEST(SaveDump, PrintsMembersInFileOrderWithEnumsAsNumbersAndNullsAsNull) {
    testing_support::TempDir dir;
    GameData data;
    data.money = 123.5f;
    data.recipData = std::vector<RecipeData>{{3, true, false}};
    data.ingredientData = std::vector<IngredientData>{{IngredientType::Espresso, -1}};
    data.gameplayManagerData = GameplayManagerData{2, 3, 40};
    // JSON has no number for NaN, so the dump is expected to print it as the string "NaN".
    data.currentGameExperience = std::numeric_limits<float>::quiet_NaN();
    std::vector<uint8_t> bytes = save::SaveCodec().Encode(data);
    // Binary mode keeps bytes that look like line ends unchanged on Windows. The temporary stream
    // closes at the end of the statement, so the dump finds the complete file.
    std::ofstream(dir.File("loc_gd_v2.dat"), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                                     static_cast<std::streamsize>(bytes.size()));
    std::ostringstream out;
    ASSERT_TRUE(save::DumpSave(dir.File("loc_gd_v2.dat"), out).ok());
    // Members left unset still appear: numbers as 0 and the missing customer record as null.
    EXPECT_EQ(out.str(),
              "{\n"
              "  \"money\": 123.5,\n"
              "  \"moneyMultiplier\": 0,\n"
              "  \"recipData\": [\n"
              "    {\"recipeID\": 3, \"isUnlocked\": true, \"ReciepTutorialFinished\": false}\n"
              "  ],\n"
              "  \"ingredientData\": [\n"
              "    {\"ingredientType\": 5, \"ingredientAmount\": -1}\n"
              "  ],\n"
              "  \"customerManagerData\": null,\n"
              "  \"gameplayManagerData\": {\"currentDay\": 2, \"currentLevel\": 3, \"totalXP\": 40},\n"
              "  \"currentUpgradeSteps\": 0,\n"
              "  \"currentGameExperience\": \"NaN\"\n"
              "}\n");
}

TEST(SaveDump, RefusesWhatIsNotASaveAndPrintsNothing) {
    testing_support::TempDir dir;
    std::ofstream(dir.File("notes.txt")) << "shopping list";
    // Opening the stream and closing it again is enough to create a file of zero bytes.
    std::ofstream(dir.File("empty.dat"));
    // Four different causes, each with its own message: wrong contents, no contents, a file that
    // was never created, and a folder in place of a file.
    const std::pair<std::string, std::string> rows[] = {
        {dir.File("notes.txt"), "is not a save file: the stream does not start with a SerializedStreamHeader"},
        {dir.File("empty.dat"), "is empty, not a save file"},
        {dir.File("missing.dat"), "cannot open"},
        {dir.path(), "is not a regular file"},
    };
    for (const auto& [file, message] : rows) {
        std::ostringstream out;
        auto status = save::DumpSave(file, out);
        // The next check reads the error, which exists only after a failure, so a success has to
        // stop the test here.
        ASSERT_FALSE(status.ok()) << file;
        EXPECT_NE(status.error().ToString().find(message), std::string::npos) << status.error().ToString();
        // A refused file must leave the output untouched, so a caller never gets half of a JSON
        // document.
        EXPECT_TRUE(out.str().empty());
    }
}

}  // namespace
