// GameData through the save codec: round trips of the states a player's file can be in.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/save/SaveCodec.h"
#include "save/save_samples.h"

namespace {

using save_samples::Bits;

struct Case {
    const char* name;
    GameData data;
};

std::vector<Case> Cases() {
    // Default construction leaves the optional records without a value, which is a different state
    // from the emptied lists in the next case.
    GameData nulls;  // a file written before any manager had data: every record null
    nulls.money = 5.0f;
    GameData empty = save_samples::FirstLaunch();
    empty.recipData->clear();
    empty.ingredientData->clear();
    // The sample must hold at least two recipes and one ingredient, because the lines below
    // overwrite entries by index.
    GameData extreme = save_samples::MidGame();
    extreme.money = std::numeric_limits<float>::max();
    extreme.moneyMultiplier = std::numeric_limits<float>::quiet_NaN();
    extreme.currentGameExperience = -std::numeric_limits<float>::infinity();
    extreme.currentUpgradeSteps = std::numeric_limits<int32_t>::min();
    (*extreme.recipData)[0].recipeID = std::numeric_limits<int32_t>::min();
    (*extreme.recipData)[1].recipeID = std::numeric_limits<int32_t>::max();
    (*extreme.ingredientData)[0] = {static_cast<IngredientType>(std::numeric_limits<int32_t>::min()), std::numeric_limits<int32_t>::min()};
    extreme.gameplayManagerData = GameplayManagerData{std::numeric_limits<int32_t>::max(), -1, std::numeric_limits<int32_t>::min()};
    GameData grown = save_samples::MidGame();  // 17 recipes: a backing array of 32 slots
    // Adds ids 8 to 16, nine records, which takes the list just past 16, where an array that
    // doubles goes to 32 slots.
    for (int32_t id = 8; id < 17; ++id) grown.recipData->push_back({id, true, id % 2 == 0});
    return {{"first launch", save_samples::FirstLaunch()}, {"mid game", save_samples::MidGame()}, {"null records", nulls},
            {"empty lists", empty}, {"extreme values", extreme}, {"grown list", grown}};
}

TEST(SaveCodec, EveryStateRoundTripsToTheSameValuesAndBytes) {
    save::SaveCodec codec;
    for (const Case& c : Cases()) {
        std::vector<uint8_t> bytes = codec.Encode(c.data);
        auto decoded = codec.Decode(bytes);
        // A failed decode has no value to read, so the test stops here and the remaining cases do
        // not run.
        ASSERT_TRUE(decoded.ok()) << c.name << ": " << decoded.error().ToString();
        // The extreme case holds a NaN, which is unequal even to itself, so a plain float
        // comparison would fail on a correct round trip.
        EXPECT_TRUE(save_samples::SameBits(decoded->data, c.data)) << c.name;
        EXPECT_TRUE(decoded->warnings.empty()) << c.name;
        // Encoding the decoded value again catches differences in the bytes that comparing the
        // values would miss.
        EXPECT_EQ(codec.Encode(decoded->data), bytes) << c.name << ": writing is not deterministic";
    }
}

TEST(SaveCodec, NullAndEmptyListsStayDistinct) {
    save::SaveCodec codec;
    GameData data;
    // Only this record gets a value; the others stay null and must come back null, not as empty
    // lists.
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
    // 123.5 is 247/2 and exact in binary, so the check needs no tolerance.
    data.money = 123.5f;
    save::SaveCodec codec;
    auto decoded = codec.Decode(codec.Encode(data));
    ASSERT_TRUE(decoded.ok()) << decoded.error().ToString();
    EXPECT_EQ(decoded->data.money, 123.5f);
}

TEST(SaveCodec, NaNKeepsItsBits) {
    GameData data;
    // The sign bit is set here, so a codec that replaced each NaN with the usual positive one
    // would fail.
    data.money = std::bit_cast<float>(0xffc00000u);  // the NaN the reference runtime writes
    save::SaveCodec codec;
    auto decoded = codec.Decode(codec.Encode(data));
    ASSERT_TRUE(decoded.ok());
    // Comparing the floats themselves would fail for any NaN, hence the bits.
    EXPECT_EQ(Bits(decoded->data.money), 0xffc00000u);
}

}  // namespace
