// A scene file's document is the one the JSON library's own parse makes, order of keys included.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "scenes/JsonDocument.h"
#include "scenes/PlayScene.h"

namespace {

using json = nlohmann::ordered_json;

// The same value, and the same order of keys at every level (ordered_json compares members in order).
void ExpectSameAsLibrary(const std::string& text) {
    std::string error;
    const json ours = ParseJsonDocument(text, error);
    EXPECT_EQ(error, "");
    const json library = json::parse(text);
    EXPECT_EQ(ours, library) << text.substr(0, 80);
    EXPECT_EQ(ours.dump(), library.dump()) << text.substr(0, 80);
}

TEST(JsonDocument, IsTheLibrarysOwnDocument) {
    for (const char* text : {
             R"({"b": 1, "a": [true, false, null], "c": {"z": -3, "y": 18446744073709551615, "x": 2.5e-3}})",
             R"({"k": 1, "j": 2, "k": 3})",  // a repeated key: its first place, its last value
             R"([[], {}, [[{}]], "\u00e9\n", "", -0.0, 1e300])",
             R"("just a text")", "42", "  null  ",
             R"({"a": {"a": {"a": [1, {"b": [2, {"c": 3}]}]}}, "d": [{"k": 1, "k": {"m": 2}}]})",
         })
        ExpectSameAsLibrary(text);

    for (const char* name : {"play.json", "startup.json"}) {
        std::ifstream in(DefaultScenesDir() + "/" + name, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        ASSERT_GT(text.str().size(), 100u) << name;
        ExpectSameAsLibrary(text.str());
    }
}

TEST(JsonDocument, ASyntaxErrorGivesTheLibrarysMessage) {
    for (const char* text : {"{\"recipes\": [1, 2", "{\"a\": 1} trailing", "", "{\"a\" 1}", "[1,]"}) {
        std::string error;
        const json doc = ParseJsonDocument(text, error);
        EXPECT_TRUE(doc.is_null()) << text;
        std::string expected;
        try {
            const json parsed = json::parse(text);
            ADD_FAILURE() << "the library parsed " << text << " as " << parsed.dump();
        } catch (const json::parse_error& e) {
            expected = e.what();
        }
        EXPECT_FALSE(expected.empty()) << text;
        EXPECT_EQ(error, expected) << text;
    }
}

}  // namespace
