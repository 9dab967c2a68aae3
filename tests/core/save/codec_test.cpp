// GameData through the save codec: round trips of the states a player's file can be in.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/save/GameDataMapping.h"
#include "core/save/SaveCodec.h"
#include "nrbf/Writer.h"
#include "support/save_samples.h"
#include "support/stream_bytes.h"

namespace {

using save_samples::Bits;

struct Case {
    const char* name;
    GameData data;
};

// The states run through the round trip, each with a name for failure messages.
std::vector<Case> Cases() {
    GameData nulls;  // a file written before any manager had data: every record null
    nulls.money = 5.0f;
    // The lists stay present and only lose their entries, unlike the null records above.
    GameData empty = save_samples::FirstLaunch();
    empty.recipData->clear();
    empty.ingredientData->clear();
    GameData extreme = save_samples::ExtremeValues();
    GameData grown = save_samples::MidGame();  // 17 recipes: a backing array of 32 slots
    // Adds ids 8 to 16, nine recipes. A .NET list doubles its array when full, 16 to 32, so 17
    // entries leave 15 empty slots that the stream has to account for. The last flag alternates so
    // that both values occur.
    for (int32_t id = 8; id < 17; ++id) grown.recipData->push_back({id, true, id % 2 == 0});
    return {{"first launch", save_samples::FirstLaunch()}, {"mid game", save_samples::MidGame()}, {"null records", nulls},
            {"empty lists", empty}, {"extreme values", extreme}, {"grown list", grown}};
}

// Checks two things for each state: decoding gives back the same values, and encoding those values
// gives the same bytes.
TEST(SaveCodec, EveryStateRoundTripsToTheSameValuesAndBytes) {
    save::SaveCodec codec;
    for (const Case& c : Cases()) {
        std::vector<uint8_t> bytes = codec.Encode(c.data);
        auto decoded = codec.Decode(bytes);
        ASSERT_TRUE(decoded.ok()) << c.name << ": " << decoded.error().ToString();
        // Compared by bits because == would call a NaN different from itself and take -0 for 0.
        EXPECT_TRUE(save_samples::SameBits(decoded->data, c.data)) << c.name;
        EXPECT_TRUE(decoded->warnings.empty()) << c.name;
        EXPECT_EQ(codec.Encode(decoded->data), bytes) << c.name << ": writing is not deterministic";
    }
}

TEST(SaveCodec, NullAndEmptyListsStayDistinct) {
    save::SaveCodec codec;
    GameData data;
    // Only this list is made present; the other records stay null, so one stream holds both kinds.
    data.recipData.emplace();  // empty
    auto decoded = codec.Decode(codec.Encode(data));
    ASSERT_TRUE(decoded.ok()) << decoded.error().ToString();
    ASSERT_TRUE(decoded->data.recipData.has_value());
    EXPECT_TRUE(decoded->data.recipData->empty());
    EXPECT_FALSE(decoded->data.ingredientData.has_value());
    EXPECT_FALSE(decoded->data.customerManagerData.has_value());
}

TEST(SaveCodec, ABalanceOf123Point5IsRestoredExactly) {
    GameData data = save_samples::FirstLaunch();
    data.money = 123.5f;
    save::SaveCodec codec;
    auto decoded = codec.Decode(codec.Encode(data));
    ASSERT_TRUE(decoded.ok()) << decoded.error().ToString();
    // 123.5 has an exact binary form, so plain equality is right and no tolerance is needed.
    EXPECT_EQ(decoded->data.money, 123.5f);
}

TEST(SaveCodec, NaNKeepsItsBits) {
    GameData data;
    data.money = std::bit_cast<float>(0xffc00000u);  // the NaN the reference runtime writes
    save::SaveCodec codec;
    auto decoded = codec.Decode(codec.Encode(data));
    ASSERT_TRUE(decoded.ok());
    // A NaN is unequal to everything, itself included, so the check has to compare the bit
    // pattern, sign bit and all.
    EXPECT_EQ(Bits(decoded->data.money), 0xffc00000u);
}

}  // namespace

namespace {

using stream_bytes::Builder;

// Valid streams of other writers: no metadata reuse, one null record per empty slot, and
// objects nested where first referenced (ids counting down from 1000, a second library
// appearing between array elements).
TEST(SaveCodec, ReadsTheSameFromOtherWritersShapes) {
    save::SaveCodec codec;
    const GameData mid = save_samples::MidGame();
    // Each of the two runs switches one option the other way round, so the two departures from the
    // usual form are read separately.
    for (nrbf::WriteOptions options : {nrbf::WriteOptions{false, true}, nrbf::WriteOptions{true, false}}) {
        auto bytes = nrbf::Write(save::ToGraph(mid), options);
        ASSERT_TRUE(bytes.ok());
        // Guards the test itself: if the options changed nothing, the decoder would only be
        // reading its usual form again.
        EXPECT_NE(bytes.value(), codec.Encode(mid));
        auto decoded = codec.Decode(bytes.value());
        ASSERT_TRUE(decoded.ok()) << decoded.error().ToString();
        EXPECT_EQ(decoded->data, mid);
    }

    // From here on the stream is put together by hand. The values of an object follow in the order
    // of its member names, so moving a write breaks everything after it.
    const std::string lib = "Other, Version=1.0.0.0";
    Builder b;
    b.Header(1000).Library(2, lib);
    // The root object has id 1000 and eight members; the eight names below must match that count.
    b.U8(5).I32(1000).Str("GameData").I32(8);
    for (const char* m : {"money", "moneyMultiplier", "recipData", "ingredientData", "customerManagerData", "gameplayManagerData",
                          "currentUpgradeSteps", "currentGameExperience"})
        b.Str(m);
    b.U8(0).U8(0).U8(3).U8(3).U8(4).U8(4).U8(0).U8(0);
    b.U8(11).U8(11).Str("List`1[[RecipeData, " + lib + "]]").Str("List`1[[IngredientData, " + lib + "]]");
    b.Str("CustomerManagerData").I32(2).Str("GameplayManagerData").I32(2).U8(8).U8(11).I32(2);
    // The first two members, money and moneyMultiplier. The 42 is what the check on money looks
    // for.
    b.F32(42.0f).F32(0.0f);
    // Writes one list object in place. Its array is only named by id and follows later in the
    // stream, so the reader must resolve a forward reference. The size is written twice, once for
    // _size and once for _version.
    auto list = [&](int32_t id, const std::string& item, int32_t arrayId, int32_t size) {
        b.U8(4).I32(id).Str("List`1[[" + item + ", " + lib + "]]").I32(3).Str("_items").Str("_size").Str("_version");
        b.U8(4).U8(0).U8(0).Str(item + "[]").I32(2).U8(8).U8(8);
        b.U8(9).I32(arrayId).I32(size).I32(size);
    };
    // Both lists stand inside the root, where its third and fourth members are due; their arrays
    // 990 and 989 come after the root is complete.
    list(999, "RecipeData", 990, 2);
    list(998, "IngredientData", 989, 1);
    b.U8(5).I32(997).Str("CustomerManagerData").I32(2).Str("routeOneUnlockedData").Str("routeTwoUnlockedData");
    b.U8(0).U8(0).U8(1).U8(1).I32(2).U8(1).U8(0);
    // The values 3, 4 and 5 differ so that members read in the wrong order would be noticed.
    b.IntClass(996, "GameplayManagerData", {"currentDay", "currentLevel", "totalXP"}).I32(3).I32(4).I32(5);
    // The last two members of the root, currentUpgradeSteps and currentGameExperience, which can
    // only follow once the nested objects are finished.
    b.I32(0).F32(0.0f);
    // The recipe array: a recipe nested in it, a reference back to it, then a run of nulls.
    b.U8(7).I32(990).U8(0).I32(1).I32(4).U8(4).Str("RecipeData").I32(2);
    // The nested recipe has id 995 in the stream and the values 7, true, false.
    b.U8(5).I32(995).Str("RecipeData").I32(3).Str("recipeID").Str("isUnlocked").Str("ReciepTutorialFinished");
    b.U8(0).U8(0).U8(0).U8(8).U8(1).U8(1).I32(2).I32(7).U8(1).U8(0);
    // The second slot refers back to object 995 and the last two are null, which fills the four
    // slots of an array whose list has size 2.
    b.U8(9).I32(995).U8(13).U8(2);
    // The ingredient array: the enum's library shows up just before the record that needs it.
    b.U8(7).I32(989).U8(0).I32(1).I32(1).U8(4).Str("IngredientData").I32(2);
    b.Library(3, "Enums, Version=1.0.0.0");
    b.U8(5).I32(994).Str("IngredientData").I32(2).Str("ingredientType").Str("ingredientAmount");
    b.U8(4).U8(0).Str("IngredientType").I32(3).U8(8).I32(2);
    // The enum is an object of its own with the single member value__; its 5 is read as Espresso.
    // The amount, -1, follows once that object is complete.
    b.U8(5).I32(993).Str("IngredientType").I32(1).Str("value__").U8(0).U8(8).I32(3).I32(5);
    b.I32(-1);
    b.End();

    auto decoded = codec.Decode(b.bytes());
    ASSERT_TRUE(decoded.ok()) << decoded.error().ToString();
    EXPECT_TRUE(decoded->warnings.empty());
    const GameData& d = decoded->data;
    EXPECT_EQ(d.money, 42.0f);
    // The same recipe appears twice because the second slot is a reference to the first, and the
    // two nulls beyond the list's size are left out.
    EXPECT_EQ(d.recipData, (std::vector<RecipeData>{{7, true, false}, {7, true, false}}));
    EXPECT_EQ(d.ingredientData, (std::vector<IngredientData>{{IngredientType::Espresso, -1}}));
    EXPECT_EQ(d.customerManagerData, (CustomerManagerData{true, false}));
    EXPECT_EQ(d.gameplayManagerData, (GameplayManagerData{3, 4, 5}));
}

}  // namespace
