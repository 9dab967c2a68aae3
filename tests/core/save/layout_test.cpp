// The straight save path against the generic graph path: the same bytes for every state, and
// the same verdict (data, or error and place) for every damaged file.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "core/save/GameDataMapping.h"
#include "core/save/SaveCodec.h"
#include "core/save/SaveLayout.h"
#include "nrbf/Reader.h"
#include "nrbf/Writer.h"
#include "support/save_samples.h"

namespace {

struct Case {
    const char* name;
    GameData data;
};

GameData WithRecipes(std::size_t count) {
    GameData d = save_samples::FirstLaunch();
    d.recipData->clear();
    for (std::size_t i = 0; i < count; ++i) d.recipData->push_back({static_cast<int32_t>(i), i % 3 == 0, i % 2 == 0});
    return d;
}

std::vector<Case> States() {
    GameData nulls;  // nothing but the balance: every list and record null
    nulls.money = 5.0f;
    GameData onlyIngredients = save_samples::MidGame();  // a null before a list shifts every later id
    onlyIngredients.recipData.reset();
    onlyIngredients.customerManagerData.reset();
    GameData onlyRecords = save_samples::MidGame();
    onlyRecords.recipData.reset();
    onlyRecords.ingredientData.reset();
    GameData empty = save_samples::FirstLaunch();
    empty.recipData->clear();
    empty.ingredientData->clear();
    GameData reserved = save_samples::MidGame();  // the vector's own spare room is not the list's
    reserved.recipData->reserve(100);
    reserved.ingredientData->reserve(3);
    GameData one = save_samples::FirstLaunch();
    one.recipData->resize(1);
    one.ingredientData->resize(1);
    GameData extreme = save_samples::ExtremeValues();
    (*extreme.ingredientData)[0].ingredientAmount = std::numeric_limits<int32_t>::max();
    GameData tiny = save_samples::FirstLaunch();
    tiny.money = -0.0f;
    tiny.moneyMultiplier = std::numeric_limits<float>::denorm_min();
    tiny.currentGameExperience = std::bit_cast<float>(0x7fa00001u);  // a signalling NaN with payload
    return {{"first launch", save_samples::FirstLaunch()},
            {"mid game", save_samples::MidGame()},
            {"null records", nulls},
            {"only ingredients and gameplay", onlyIngredients},
            {"only records", onlyRecords},
            {"empty lists", empty},
            {"spare vector capacity", reserved},
            {"one item each", one},
            {"extreme values", extreme},
            {"zero, denormal and NaN payload", tiny},
            {"5 recipes: 3 spare slots", WithRecipes(5)},
            {"17 recipes: 15 spare slots", WithRecipes(17)},
            {"257 recipes: a run of 255 nulls", WithRecipes(257)},
            {"300 recipes: a run of 212 nulls", WithRecipes(300)},
            {"513 recipes: a run of 511 nulls", WithRecipes(513)}};
}

std::string Hex(const std::vector<uint8_t>& bytes, std::size_t at) {
    std::string s;
    char buf[4];
    for (std::size_t i = at; i < bytes.size() && i < at + 16; ++i) {
        std::snprintf(buf, sizeof buf, "%02x ", bytes[i]);
        s += buf;
    }
    return s;
}

// Under the game's names and under another writer's (no namespace, another library).
std::vector<save::SaveNames> Names() {
    save::SaveNames foreign;
    foreign.library = "ForeignLib, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
    foreign.nameSpace = "";
    return {save::SaveNames{}, foreign};
}

TEST(SaveLayout, WritesTheGenericWritersBytesForEveryState) {
    for (const save::SaveNames& names : Names()) {
        const save::SaveCodec codec(names);
        const save::SaveLayout layout{save::SaveClasses(names)};
        for (const Case& c : States()) {
            const std::vector<uint8_t> generic = codec.EncodeThroughGraph(c.data);
            const std::vector<uint8_t> fast = layout.Write(c.data);
            if (fast != generic) {
                std::size_t at = 0;
                while (at < fast.size() && at < generic.size() && fast[at] == generic[at]) ++at;
                ADD_FAILURE() << names.library << ", " << c.name << ": first difference at byte " << at << "\n  straight: "
                              << Hex(fast, at) << "\n  generic:  " << Hex(generic, at) << "\n  sizes " << fast.size() << " and "
                              << generic.size();
            }
            EXPECT_EQ(codec.Encode(c.data), generic) << c.name;
        }
    }
}

TEST(SaveLayout, ReadsBackWhatItWritesAsTheGenericReaderDoes) {
    for (const save::SaveNames& names : Names()) {
        const save::SaveCodec codec(names);
        const save::SaveLayout layout{save::SaveClasses(names)};
        for (const Case& c : States()) {
            const std::vector<uint8_t> bytes = layout.Write(c.data);
            std::optional<GameData> fast = layout.TryRead(bytes);
            ASSERT_TRUE(fast.has_value()) << c.name << ": its own shape was not recognised";
            EXPECT_TRUE(save_samples::SameBits(*fast, c.data)) << c.name;
            auto generic = codec.DecodeThroughGraph(bytes);
            ASSERT_TRUE(generic.ok()) << c.name << ": " << generic.error().ToString();
            EXPECT_TRUE(save_samples::SameBits(*fast, generic->data)) << c.name;
        }
    }
}

// Another writer's shape (other names, or the generic writer without metadata reuse) is not the
// game's own: the straight reader leaves it to the generic one, and the data still comes back.
TEST(SaveLayout, OtherShapesAreLeftToTheGenericReader) {
    const save::SaveCodec codec;
    const save::SaveLayout layout{save::SaveClasses(save::SaveNames{})};
    const GameData data = save_samples::MidGame();
    save::SaveNames foreign = Names()[1];
    std::vector<std::vector<uint8_t>> shapes = {save::SaveCodec(foreign).Encode(data),
                                                nrbf::Write(save::ToGraph(data), {.reuseMetadata = false}).value(),
                                                nrbf::Write(save::ToGraph(data), {.compressNullRuns = false}).value()};
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        EXPECT_FALSE(layout.TryRead(shapes[i]).has_value()) << "shape " << i;
        auto decoded = codec.Decode(shapes[i]);
        ASSERT_TRUE(decoded.ok()) << "shape " << i << ": " << decoded.error().ToString();
        EXPECT_TRUE(save_samples::SameBits(decoded->data, data)) << "shape " << i;
    }
}

// Every cut and every damaged byte of real files: what the straight reader accepts, the generic
// reader accepts too, with the same data and no warnings. (What it does not accept, Decode hands
// to the generic reader as it is.)
TEST(SaveLayout, DamagedFilesItAcceptsAreReadTheSameByTheGenericReader) {
    const save::SaveCodec codec;
    const save::SaveLayout layout{save::SaveClasses(save::SaveNames{})};
    for (const GameData& data : {save_samples::FirstLaunch(), WithRecipes(5)}) {
        const std::vector<uint8_t> good = codec.Encode(data);
        std::vector<std::vector<uint8_t>> damaged;
        for (std::size_t n = 0; n < good.size(); ++n) damaged.emplace_back(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
        for (std::size_t i = 0; i < good.size(); ++i) {
            for (uint8_t flip : {0x01, 0x02, 0x80, 0xff}) {
                damaged.push_back(good);
                damaged.back()[i] ^= flip;
            }
        }
        damaged.push_back(good);
        damaged.back().push_back(0);  // a byte after the end
        std::size_t accepted = 0;
        for (std::size_t k = 0; k < damaged.size(); ++k) {
            const std::vector<uint8_t>& bytes = damaged[k];
            std::optional<GameData> fast = layout.TryRead(bytes);
            if (!fast) continue;
            ++accepted;
            auto generic = codec.DecodeThroughGraph(bytes);
            ASSERT_TRUE(generic.ok()) << "damaged file " << k << " was accepted, but the generic reader says: "
                                      << generic.error().ToString();
            EXPECT_TRUE(save_samples::SameBits(*fast, generic->data)) << "damaged file " << k;
            EXPECT_TRUE(generic->warnings.empty());
        }
        EXPECT_GT(accepted, 0u) << "no changed value was read the straight way";
    }
}

// The reader's bound on objects, members and array elements holds the straight way too, to the
// slot: for every state, the least bound the generic reader accepts the file under is the least
// the straight reader accepts it under.
TEST(SaveLayout, TheSlotBoundIsTheGenericReadersToTheSlot) {
    const save::SaveCodec codec;
    const save::SaveLayout layout{save::SaveClasses(save::SaveNames{})};
    for (const Case& c : States()) {
        const std::vector<uint8_t> bytes = codec.Encode(c.data);
        std::size_t refused = 0, accepted = nrbf::ReadOptions{}.maxSlots;  // the generic reader's verdicts
        while (accepted - refused > 1) {
            nrbf::ReadOptions options;
            options.maxSlots = (refused + accepted) / 2;
            (nrbf::Read(bytes, options).ok() ? accepted : refused) = options.maxSlots;
        }
        EXPECT_TRUE(layout.TryRead(bytes, accepted).has_value()) << c.name << ", under " << accepted;
        EXPECT_FALSE(layout.TryRead(bytes, refused).has_value()) << c.name << ", under " << refused;
    }
}

}  // namespace
