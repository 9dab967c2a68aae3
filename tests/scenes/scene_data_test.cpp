// The scene-file reader: typed fields, defaults, and errors that name the file, the field and what
// was expected.
#include <gtest/gtest.h>

#include <fstream>
#include <ostream>

#include "scenes/SceneData.h"
#include "support/support.h"

using platform::Color;
using platform::Vector3;

namespace {

// Takes the reader itself, because these tests work one level below the scene builders and have no
// build result.
std::vector<std::string> Messages(const SceneReader& r) {
    std::vector<std::string> out;
    for (const SceneError& e : r.errors()) out.push_back(e.Message());
    return out;
}

// Reads each kind of field once with a value and then several that are absent. The fallbacks
// differ from the stored values, so a reader that returned its default by mistake would be
// noticed.
TEST(SceneReader, ReadsTypedFieldsAndFallsBackForMissingOnes) {
    auto r = SceneReader::FromText(R"({"a": {"n": 3, "f": 0.5, "b": true, "s": "hi", "v": [1, 2, 3],
                                          "c": [0.5, 0.25, 1], "cup": "MediumCup", "list": [{"x": 1}, {"x": 2}]}})",
                                   "scenes/test.json");
    SceneNode a = r->root()["a"];
    EXPECT_EQ(a.Int("n", 0), 3);
    EXPECT_FLOAT_EQ(a.Float("f", 0), 0.5f);
    EXPECT_FLOAT_EQ(a.Float("n", 0), 3.f);  // a whole number is a number too
    EXPECT_TRUE(a.Bool("b", false));
    EXPECT_EQ(a.String("s"), "hi");
    EXPECT_EQ(a.Vec3("v", {}), Vector3(1, 2, 3));
    const Color c = a.Color("c", {});
    // Green is compared because 0.25 differs from the other two parts, which would expose swapped
    // channels.
    EXPECT_FLOAT_EQ(c.g, 0.25f);
    EXPECT_FLOAT_EQ(c.a, 1.f);  // alpha defaults to opaque
    EXPECT_EQ(a.Enum("cup", CupType::None), CupType::MediumCup);
    EXPECT_EQ(a.List("list").size(), 2u);
    EXPECT_EQ(a.List("list")[1].Int("x", 0), 2);
    // The path grows with each step, from "a" to "a.list" to "a.list[1]". Error messages are built
    // on it, so its form is part of what is tested.
    EXPECT_EQ(a.List("list")[1].path(), "a.list[1]");
    // missing fields: the defaults, silently
    EXPECT_EQ(a.Int("missing", 7), 7);
    EXPECT_EQ(a.String("missing", "x"), "x");
    EXPECT_EQ(a.Enum("missing", CupType::LargeCup), CupType::LargeCup);
    // Indexing an absent field gives another absent node rather than failing, so callers can chain
    // lookups and need a default only at the end.
    EXPECT_EQ(r->root()["nothing"]["deeper"].Int("n", 4), 4);
    // The streamed part is evaluated only when the expectation fails. There is then at least one
    // message, so front() is not called on an empty vector.
    EXPECT_TRUE(r->ok()) << Messages(*r).front();
}

// One JSON text with a single bad field, paired with the exact message it must cause.
struct BadField {
    const char* json;
    const char* expected;  // the whole message
};

// Test names show the expected message, not the bytes of the case.
void PrintTo(const BadField& f, std::ostream* out) { *out << f.expected; }

// Stateless; the parameter holds everything a case needs.
class BadFields : public ::testing::TestWithParam<BadField> {};

// Makes the same set of reads for each case, so the one error must come from the bad field while
// the other reads stay silent. Values are cast to void because only the recorded errors matter.
// List and Object report an absent field, unlike the typed reads, which is why the cases carry an
// empty "list" and "o" unless they test those two.
TEST_P(BadFields, AreReportedWithFileFieldAndExpectation) {
    auto r = SceneReader::FromText(GetParam().json, "scenes/test.json");
    SceneNode a = r->root()["a"];
    (void)a.Int("n", 0);
    (void)a.Int("r", 0, 1, 20);
    (void)a.Float("f", 0);
    (void)a.Bool("b", false);
    (void)a.String("s");
    (void)a.Vec3("v", {});
    (void)a.Color("c", {});
    (void)a.Enum("type", IngredientType::Milk);
    (void)a.EnumList<IngredientType>("types");
    (void)a.List("list");
    (void)a.Object("o");
    ASSERT_EQ(r->errors().size(), 1u) << ::testing::PrintToString(Messages(*r));
    EXPECT_EQ(r->errors()[0].Message(), GetParam().expected);
}

// Several cases sit right beside the valid input: 21 is one above the limit of 20, 2.5 is refused
// and not rounded, and [1, 2] is one number short. The part after "found" is the value written
// back as compact JSON, so [1, 2] in the file appears as [1,2] in the message.
INSTANTIATE_TEST_SUITE_P(
    EachKind, BadFields,
    ::testing::Values(
        BadField{R"({"a": {"list": [], "o": {}, "n": "three"}})",
                 "scenes/test.json: a.n: expected a whole number (found \"three\")"},
        BadField{R"({"a": {"list": [], "o": {}, "n": 2.5}})", "scenes/test.json: a.n: expected a whole number (found 2.5)"},
        BadField{R"({"a": {"list": [], "o": {}, "r": 21}})",
                 "scenes/test.json: a.r: expected a whole number from 1 to 20 (found 21)"},
        BadField{R"({"a": {"list": [], "o": {}, "f": [1]}})", "scenes/test.json: a.f: expected a number (found [1])"},
        BadField{R"({"a": {"list": [], "o": {}, "b": 1}})", "scenes/test.json: a.b: expected true or false (found 1)"},
        BadField{R"({"a": {"list": [], "o": {}, "s": 5}})", "scenes/test.json: a.s: expected a text (found 5)"},
        BadField{R"({"a": {"list": [], "o": {}, "v": [1, 2]}})",
                 "scenes/test.json: a.v: expected a list of three numbers [x, y, z] (found [1,2])"},
        BadField{R"({"a": {"list": [], "o": {}, "c": [2, 0, 0]}})",
                 "scenes/test.json: a.c: expected a colour [r, g, b] or [r, g, b, a] with parts from 0 to 1 (found [2,0,0])"},
        BadField{R"({"a": {"list": [], "o": {}, "type": "Tea"}})",
                 "scenes/test.json: a.type: expected one of CoffeeBeans, Milk, Sugar, BlueBerry, BlueBerrySmothie, "
                 "Espresso, WarmMilk (found \"Tea\")"},
        BadField{R"({"a": {"list": [], "o": {}, "types": ["Milk", "Cocoa"]}})",
                 "scenes/test.json: a.types[1]: expected one of CoffeeBeans, Milk, Sugar, BlueBerry, BlueBerrySmothie, "
                 "Espresso, WarmMilk (found \"Cocoa\")"},
        BadField{R"({"a": {"o": {}}})", "scenes/test.json: a.list: expected a list"},
        BadField{R"({"a": {"list": {}, "o": {}}})", "scenes/test.json: a.list: expected a list (found {})"},
        BadField{R"({"a": {"list": []}})", "scenes/test.json: a.o: expected an object"}),
    [](const auto& info) {
        // Cuts off the prefix shared by the cases and builds the test name from the rest. The two
        // cases for a.n differ only in the value found, so the name has to be made from the entire
        // remainder to keep them apart.
        return testing_support::CaseName(std::string_view(info.param.expected).substr(std::string_view("scenes/test.json: ").size()));
    });

// Both failures concern the file as a whole, so the message goes straight from the file name to
// the expectation, with no field between them.
TEST(SceneReader, AFileThatIsNotJsonOrNotThereIsOneErrorAndAnAbsentRoot) {
    auto broken = SceneReader::FromText("{\"recipes\": [1, 2", "scenes/play.json");
    ASSERT_EQ(broken->errors().size(), 1u);
    EXPECT_EQ(broken->errors()[0].path, "");
    // Compares just the start of the message and leaves open what follows it, such as details from
    // the parser.
    EXPECT_NE(broken->errors()[0].Message().find("scenes/play.json: expected a JSON document"), std::string::npos);
    EXPECT_FALSE(broken->root().exists());

    // The first argument is the path to open, the second the name shown in messages.
    auto missing = SceneReader::FromFile("no/such/folder/play.json", "scenes/play.json");
    ASSERT_EQ(missing->errors().size(), 1u);
    EXPECT_EQ(missing->errors()[0].Message(), "scenes/play.json: expected a readable scene file");
}

TEST(SceneReader, ADeeplyNestedFileIsRefusedBeforeAnythingWalksIt) {
    // The outer object counts as a level too, so nested(d) is d + 1 levels deep. That is why the
    // test at the bound passes kMaxNesting - 1.
    auto nested = [](size_t depth) {
        return "{\"recipes\": " + std::string(depth, '[') + std::string(depth, ']') + "}";
    };
    // Deep enough to overflow the stack of any walk that recurses per level.
    auto deep = SceneReader::FromText(nested(50000), "scenes/play.json");
    ASSERT_EQ(deep->errors().size(), 1u);
    EXPECT_EQ(deep->errors()[0].Message(), "scenes/play.json: expected a JSON document nested at most " +
                                               std::to_string(SceneReader::kMaxNesting) + " levels deep");
    // A refused document leaves an absent root and no fields to list, so neither lookups nor the
    // search for unread fields descend into it.
    EXPECT_FALSE(deep->root().exists());
    EXPECT_TRUE(deep->UnreadFields().empty());

    // At the bound it reads, and brackets inside texts are not nesting.
    auto atBound = SceneReader::FromText(nested(SceneReader::kMaxNesting - 1), "scenes/play.json");
    EXPECT_TRUE(atBound->errors().empty());
    auto inText = SceneReader::FromText("{\"note\": \"" + std::string(100, '[') + "\\\"{\"}", "scenes/play.json");
    // The text holds 100 opening brackets, then an escaped quote and a brace. Counting levels has
    // to skip the escaped quote as well; if it took that as the end of the text, the brace after
    // it would count as nesting.
    EXPECT_TRUE(inText->errors().empty());
    // "note" was not read either, but nothing looked into the root object, and fields are listed
    // only for objects that were read.
    EXPECT_EQ(inText->UnreadFields().size(), 0u);
}

// Asking for "price" finds nothing and returns the default, while the stored "pric" is left over
// and reported. Names that start with an underscore are exempt, as "_note" and "_why" show.
// "later" appears as one entry without its inner "a", because that object was not entered.
TEST(SceneReader, ListsFieldsThatNothingReadInObjectsThatWereRead) {
    auto r = SceneReader::FromText(R"({"_note": "x", "recipes": {"catalogue": [{"recipeID": 1, "pric": 5, "_why": "y"}]},
                                      "later": {"a": 1}})",
                                   "scenes/play.json");
    SceneNode recipe = r->root()["recipes"].List("catalogue")[0];
    (void)recipe.Int("recipeID", 0);
    (void)recipe.Int("price", 0);
    EXPECT_EQ(r->UnreadFields(),
              (std::vector<std::string>{"scenes/play.json: recipes.catalogue[0].pric: not read by the game (a misspelt field name?)",
                                        "scenes/play.json: later: not read by the game (a misspelt field name?)"}));
}

// A headless run reads the play scene's file for every day, and a read of the same text reuses the
// parse kept; each reader still notes its own reads, and a file that changed is parsed again.
TEST(SceneReader, AFileReadAgainNotesItsOwnReadsAndIsParsedAgainOnceItChanged) {
    testing_support::TempDir dir;
    const std::string file = dir.File("play.json");
    // Replaces the whole content. The stream is a temporary that closes at the end of the
    // statement, so the file is complete before the next read opens it.
    auto write = [&](const std::string& text) { std::ofstream(file, std::ios::binary | std::ios::trunc) << text; };
    auto unread = [](const std::string& field) {
        return "scenes/play.json: " + field + ": not read by the game (a misspelt field name?)";
    };
    write(R"({"a": {"n": 1, "m": 2, "z": null}})");

    // The last argument, true, asks for the parse to be kept and reused. The four later reads pass
    // it too, so they go through the same path.
    auto first = SceneReader::FromFile(file, "scenes/play.json", true);
    EXPECT_EQ(first->root()["a"].Int("n", 0), 1);
    (void)first->root()["a"].Int("z", 0);  // a field written as null was read all the same
    EXPECT_EQ(first->UnreadFields(), std::vector<std::string>{unread("a.m")});

    auto again = SceneReader::FromFile(file, "scenes/play.json", true);
    EXPECT_EQ(again->root()["a"].Int("m", 0), 2);
    // This reader asked only for "m", so "n" and "z" count as unread although the first reader had
    // read both. Notes of what was read must not be stored with the shared parse.
    EXPECT_EQ(again->UnreadFields(), (std::vector<std::string>{unread("a.n"), unread("a.z")}));
    EXPECT_EQ(again->textHash(), first->textHash());

    write(R"({"a": {"n": 5}})");
    auto changed = SceneReader::FromFile(file, "scenes/play.json", true);
    EXPECT_EQ(changed->root()["a"].Int("n", 0), 5);
    // The hash follows the content, not the path: equal for the two reads of the same text,
    // different once the file has been rewritten.
    EXPECT_NE(changed->textHash(), first->textHash());
    EXPECT_TRUE(changed->UnreadFields().empty());
    // The first reader still answers from the old text, so the parse it uses has to outlive both
    // the rewritten file and the newer parse.
    EXPECT_EQ(first->root()["a"].Int("n", 0), 1) << "a reader keeps the text it read";

    write("{\"a\": ");
    EXPECT_FALSE(SceneReader::FromFile(file, "scenes/play.json", true)->ok());
    // Reads the same broken text a second time. The result must again be one error, so a failed
    // parse may neither be reused as a success nor add up its errors.
    EXPECT_EQ(SceneReader::FromFile(file, "scenes/play.json", true)->errors().size(), 1u);
}

}  // namespace
