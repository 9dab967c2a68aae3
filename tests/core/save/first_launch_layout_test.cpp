// The first-launch save laid out byte for byte as the reference .NET-family writer lays it out.
#include <gtest/gtest.h>

#include "core/save/SaveCodec.h"
#include "support/save_samples.h"
#include "support/stream_bytes.h"

using stream_bytes::Hex;
using stream_bytes::ToHex;

namespace {

// The names the reference files were written with, so that every length and offset matches.
save::SaveNames ReferenceNames() {
    save::SaveNames names;
    names.library = "NrbfModel, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
    names.nameSpace = "NrbfOracle.Model";
    return names;
}

std::string HexOf(const std::string& text) {
    return ToHex(std::vector<uint8_t>(text.begin(), text.end()));
}

TEST(FirstLaunchLayout, RecordsStandWhereTheReferenceWriterPutsThem) {
    GameData data = save_samples::FirstLaunch();
    data.moneyMultiplier = 1.0f;  // the reference file was written with a multiplier of 1
    std::vector<uint8_t> bytes = save::SaveCodec(ReferenceNames()).Encode(data);
    ASSERT_EQ(bytes.size(), 2000u);

    struct Expected {
        size_t offset;
        std::string hex;
    };
    const Expected table[] = {
        {0x000, "00 01000000 ffffffff 01000000 00000000"},
        {0x011, "0c 02000000 40" + HexOf("NrbfModel, Version=0.0.0.0")},
        {0x057, "05 01000000 19" + HexOf("NrbfOracle.Model.GameData") + "08000000 05" + HexOf("money")},
        // The tail of the root: four references queued in order, then the two zero members.
        {0x28d - 36, "00000000 0000803f 09 03000000 09 04000000 09 05000000 09 06000000 00000000 00000000"},
        {0x28d, "04 03000000 8201" + HexOf("System.Collections.Generic.List`1[[NrbfOracle.Model.RecipeData")},
        {0x364, "04 04000000 8601" + HexOf("System.Collections.Generic.List`1[[NrbfOracle.Model.IngredientData")},
        {0x443, "05 05000000 24" + HexOf("NrbfOracle.Model.CustomerManagerData")},
        {0x4a5, "05 06000000 24" + HexOf("NrbfOracle.Model.GameplayManagerData")},
        {0x509, "07 07000000 00 01000000 08000000 04 1b" + HexOf("NrbfOracle.Model.RecipeData") + "02000000 09 09000000"},
        {0x560, "07 08000000 00 01000000 08000000 04 1f" + HexOf("NrbfOracle.Model.IngredientData") + "02000000 09 11000000"},
        {0x5b6, "0a 05 09000000"},
        {0x617, "01 0a000000 09000000 01000000 01 00"},
        {0x680, "05 11000000"},
        {0x733, "01 12000000 11000000 01 e7ffffff e8ffffff 01000000 05000000"},
        {0x7cf, "0b"},
    };
    for (const Expected& e : table) {
        std::vector<uint8_t> want = Hex(e.hex);
        EXPECT_EQ(ToHex(bytes, e.offset, want.size()), ToHex(want)) << "at offset 0x" << std::hex << e.offset;
    }
}

}  // namespace
