// Our save files against the runtime's own BinaryFormatter, both ways, through one peer process.
#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>

#include "core/save/GameDataMapping.h"
#include "core/save/SaveCodec.h"
#include "nrbf/Reader.h"
#include "nrbf/Writer.h"
#include "support/save_samples.h"
#include "support/support.h"

namespace fs = std::filesystem;

namespace {

// The peer's own names for the save classes: its assembly and namespace.
save::SaveNames PeerNames() {
    // Library and namespace are replaced and the other names keep their defaults. A codec built
    // with these names can be compared byte for byte with the peer's files, because the names are
    // part of the bytes.
    save::SaveNames names;
    names.library = "SavePeer, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
    names.nameSpace = "Peer.Model";
    return names;
}

std::string Bits(float f) {
    // Eight hex digits and the terminating zero make nine characters. 5.0f gives 40a00000, and
    // -0.0f gives 80000000 where 0.0f gives 00000000, so values that print alike as decimals still
    // differ here.
    char buf[9];
    std::snprintf(buf, sizeof buf, "%08x", std::bit_cast<uint32_t>(f));
    return buf;
}

// The text the peer makes of its GameData: one value per line, floats as their bits.
std::string Canonical(const GameData& d) {
    // The text is compared as one whole string with the peer's, so the order of the lines, the
    // spaces and the final newline all count.
    std::ostringstream s;
    s << "money=" << Bits(d.money) << "\n";
    s << "moneyMultiplier=" << Bits(d.moneyMultiplier) << "\n";
    // An absent list and an empty one must stay apart: the first gives recipData=null, the second
    // recipData=0.
    if (!d.recipData) {
        s << "recipData=null\n";
    } else {
        s << "recipData=" << d.recipData->size() << "\n";
        // The stream prints bools as 1 and 0, as boolalpha is not set.
        for (const auto& r : *d.recipData) s << "recipe=" << r.recipeID << " " << r.isUnlocked << " " << r.ReciepTutorialFinished << "\n";
    }
    if (!d.ingredientData) {
        s << "ingredientData=null\n";
    } else {
        s << "ingredientData=" << d.ingredientData->size() << "\n";
        // The cast writes the ingredient type as its number, so the text does not depend on enum
        // names.
        for (const auto& i : *d.ingredientData) s << "ingredient=" << static_cast<int32_t>(i.ingredientType) << " " << i.ingredientAmount << "\n";
    }
    if (!d.customerManagerData) {
        s << "customerManagerData=null\n";
    } else {
        s << "customerManagerData=" << d.customerManagerData->routeOneUnlockedData << " " << d.customerManagerData->routeTwoUnlockedData << "\n";
    }
    if (!d.gameplayManagerData) {
        s << "gameplayManagerData=null\n";
    } else {
        const auto& g = *d.gameplayManagerData;
        s << "gameplayManagerData=" << g.currentDay << " " << g.currentLevel << " " << g.totalXP << "\n";
    }
    s << "currentUpgradeSteps=" << d.currentUpgradeSteps << "\n";
    s << "currentGameExperience=" << Bits(d.currentGameExperience) << "\n";
    return s.str();
}

// "same", or where two files part.
std::string Compare(const std::vector<uint8_t>& ours, const std::vector<uint8_t>& theirs) {
    // Counts the equal leading bytes. For ours {1,2,3} and theirs {1,2} it stops at 2, and the
    // result reads "differ at byte 2 of 3 (ours) and 2 (peer)"; a file that is merely a prefix of
    // the other is therefore a difference too.
    size_t i = 0;
    while (i < ours.size() && i < theirs.size() && ours[i] == theirs[i]) ++i;
    if (i == ours.size() && i == theirs.size()) return "same";
    std::ostringstream s;
    s << "differ at byte " << i << " of " << ours.size() << " (ours) and " << theirs.size() << " (peer)";
    return s.str();
}

// A file that cannot be opened yields an empty vector instead of an error, so a caller that needs
// the file has to check for that.
std::vector<uint8_t> ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const fs::path& file, const std::vector<uint8_t>& bytes) {
    // The temporary stream is closed at the end of the statement, so the bytes have been handed
    // over before the peer starts.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The states our writer puts in files for the peer to read.
std::map<std::string, GameData> OurCases() {
    // The keys become file names, and the peer reports its results under the same names.
    std::map<std::string, GameData> cases;
    cases["first_launch"] = save_samples::FirstLaunch();
    cases["mid_game"] = save_samples::MidGame();
    GameData nulls;
    // Nothing but the money is set; the other fields keep the values of a default GameData.
    nulls.money = 5.0f;
    cases["null_records"] = nulls;
    GameData empty = save_samples::FirstLaunch();
    // The lists are cleared, not reset: they are still present, with a count of zero.
    empty.recipData->clear();
    empty.ingredientData->clear();
    cases["empty_lists"] = empty;
    GameData roomy = save_samples::MidGame();  // 5 items: a backing array of 8 with 3 empty slots
    roomy.ingredientData->resize(5);
    cases["capacity_over_count"] = roomy;
    GameData extreme = save_samples::ExtremeValues();
    cases["extreme_values"] = extreme;
    GameData grown = save_samples::MidGame();  // 17 recipes: 32 slots, a run of 15 nulls
    // Ids 8 to 16 add nine recipes to the sample's eight.
    for (int32_t id = 8; id < 17; ++id) grown.recipData->push_back({id, true, id % 2 == 0});
    cases["grown_list"] = grown;
    return cases;
}

// Writes our cases, runs the peer once over them, and keeps what it said.
class Interop : public ::testing::Test {
protected:
    // These statics are filled once for the whole suite and then only read by the tests. The
    // status stays -1 until the peer has finished, so it cannot pass for a success before that.
    static inline testing_support::TempDir* dir = nullptr;
    static inline std::string peerOutput;
    static inline int peerStatus = -1;

    // The order matters: the directory must exist before Work() is used, and our files must be
    // complete before the peer runs. The tests then read what the peer left in "back" and "peer"
    // under the same directory.
    static void SetUpTestSuite() {
        dir = new testing_support::TempDir();
        fs::create_directories(Work() / "ours");
        save::SaveCodec codec;
        for (const auto& [name, data] : OurCases()) {
            WriteBytes(Work() / "ours" / (name + ".dat"), codec.Encode(data));
            // The expected text goes next to each data file, under the same stem.
            std::ofstream(Work() / "ours" / (name + ".txt"), std::ios::binary) << Canonical(data);
        }
        // Redirecting stderr into the pipe puts the peer's error messages into peerOutput, which
        // the tests print when they fail. The quotes keep paths with spaces in one piece.
        std::string command = std::string("'") + BREWLINE_MONO + "' '" + BREWLINE_SAVE_PEER + "' check '" + Work().string() + "' 2>&1";
        FILE* pipe = ::popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        char buf[4096];
        size_t n = 0;
        while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) peerOutput.append(buf, n);
        // The output is read to its end before this call, so the peer cannot get stuck on a full
        // pipe; pclose then waits for it and returns its exit status, 0 for a normal end with code
        // 0.
        peerStatus = ::pclose(pipe);
    }
    static void TearDownTestSuite() {
        delete dir;
        dir = nullptr;
    }
    static fs::path Work() { return fs::path(dir->path()); }

    // Collects the stems of the data files and skips the .txt and .add-only files beside them.
    // Directory order is unspecified, so sorting gives every run the same sequence.
    static std::vector<std::string> PeerCases() {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(Work() / "peer")) {
            if (entry.path().extension() == ".dat") names.push_back(entry.path().stem().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(Interop, ThePeerReadsEveryValueOfEveryFileWeWrite) {
    EXPECT_EQ(peerStatus, 0) << peerOutput;
    for (const auto& [name, data] : OurCases()) {
        // The newline is part of the search, so a case whose name merely begins with this one
        // cannot satisfy it.
        EXPECT_NE(peerOutput.find("OK ours/" + name + "\n"), std::string::npos) << name << "\n" << peerOutput;
    }
}

TEST_F(Interop, WhatThePeerWritesBackIsByteForByteWhatWeWrite) {
    // The peer re-serialises each object it read from our file; with its names, our writer must
    // produce the very same bytes.
    save::SaveCodec peerCodec(PeerNames());
    for (const auto& [name, data] : OurCases()) {
        std::vector<uint8_t> back = ReadBytes(Work() / "back" / (name + ".dat"));
        // Catches a file the peer did not write, and shows the peer's output instead of a bare
        // byte difference.
        ASSERT_FALSE(back.empty()) << name << "\n" << peerOutput;
        EXPECT_EQ(Compare(peerCodec.Encode(data), back), "same") << name;
    }
}

TEST_F(Interop, WeReadEveryValueOfEveryFileThePeerWrites) {
    std::vector<std::string> names = PeerCases();
    // Without a lower bound the loop would pass on an empty directory.
    ASSERT_GE(names.size(), 8u) << peerOutput;
    for (const std::string& name : names) {
        // This codec has the default names, not the peer's, so decoding has to cope with a foreign
        // library and namespace, and without a warning.
        auto decoded = save::SaveCodec().Decode(ReadBytes(Work() / "peer" / (name + ".dat")));
        ASSERT_TRUE(decoded.ok()) << name << ": " << decoded.error().ToString();
        EXPECT_TRUE(decoded->warnings.empty()) << name;
        std::ifstream expected(Work() / "peer" / (name + ".txt"), std::ios::binary);
        EXPECT_EQ(Canonical(decoded->data), std::string(std::istreambuf_iterator<char>(expected), {})) << name;
    }
}

TEST_F(Interop, OurWriterReproducesThePeersBytes) {
    save::SaveCodec peerCodec(PeerNames());
    for (const std::string& name : PeerCases()) {
        std::vector<uint8_t> bytes = ReadBytes(Work() / "peer" / (name + ".dat"));
        nrbf::ReadOptions options;
        // Files may leave out the types of class members; this gives the reader the types for the
        // save classes.
        options.untypedMembers = save::SaveMemberTypes;
        // Any graph the peer writes (shared records, roomy lists, no member types) comes back the same.
        auto graph = nrbf::Read(bytes, options);
        ASSERT_TRUE(graph.ok()) << name << ": " << graph.error().ToString();
        // This round trip goes through the graph alone and never builds a GameData, so sharing and
        // spare capacity can survive it.
        auto again = nrbf::Write(graph.value());
        ASSERT_TRUE(again.ok()) << name;
        EXPECT_EQ(Compare(again.value(), bytes), "same") << name;
        // Lists filled by additions alone are what the game writes: the codec alone must match.
        if (fs::exists(Work() / "peer" / (name + ".add-only"))) {
            auto decoded = save::SaveCodec().Decode(bytes);
            ASSERT_TRUE(decoded.ok());
            // Encode sees just the decoded values, so this also checks that it rebuilds the layout
            // of the lists from their contents.
            EXPECT_EQ(Compare(peerCodec.Encode(decoded->data), bytes), "same") << name;
        }
    }
}

}  // namespace
