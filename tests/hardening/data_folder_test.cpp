// The whole game on a data folder that another game holds, or whose files are FIFOs: a second
// game is refused with status 4 and the first keeps its folder; odd files never hang the game or
// --dump-save.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "core/save/SaveFileStore.h"
#include "platform/DataFolder.h"
#include "run_brewline.h"
#include "support/support.h"

namespace fs = std::filesystem;
using hardening::RunBrewline;
using testing_support::TempDir;

namespace {

bool SaveReads(const fs::path& file) {
    auto bytes = save::ReadWholeFile(file, save::SaveFileStore::kMaxFileBytes);
    return bytes.ok() && save::SaveCodec().Decode(bytes.value()).ok();
}

}  // namespace

TEST(DataFolder, ASecondGameIsRefusedAndTheFirstKeepsTheFolder) {
    TempDir data;
    const std::string save = data.File("loc_gd_v2.dat");
    const std::vector<std::string> play = {"--headless", "--seconds", "1", "--data-dir", data.path()};
    {
        // This test stands in for the first game: it holds the folder.
        platform::DataFolderLock first;
        std::string error;
        ASSERT_EQ(first.Take(data.path(), error), platform::DataFolderLock::Outcome::Held) << error;
        const hardening::Run second = RunBrewline(play);
        EXPECT_EQ(second.exitCode, 4) << second.err;
        EXPECT_EQ(std::count(second.err.begin(), second.err.end(), '\n'), 1) << second.err;
        EXPECT_NE(second.err.find("the data folder " + data.path() + " is in use"), std::string::npos) << second.err;
        EXPECT_FALSE(fs::exists(save)) << "the refused game wrote into the folder";
        EXPECT_FALSE(fs::exists(data.File("settings.json")));
    }
    const hardening::Run alone = RunBrewline(play);
    ASSERT_EQ(alone.exitCode, 0) << alone.err;
    EXPECT_TRUE(SaveReads(save));

    // --dump-save only reads, so it takes no lock.
    platform::DataFolderLock held;
    std::string error;
    ASSERT_EQ(held.Take(data.path(), error), platform::DataFolderLock::Outcome::Held) << error;
    const hardening::Run dump = RunBrewline({"--dump-save", save});
    EXPECT_EQ(dump.exitCode, 0) << dump.err;
}

TEST(DataFolder, FifosInPlaceOfItsFilesNeverHangTheGame) {
    TempDir data;
    for (const char* name : {"loc_gd_v2.dat", "loc_gd_v2.dat.bak", "settings.json", "analytics.jsonl"})
        ASSERT_EQ(::mkfifo(data.File(name).c_str(), 0644), 0) << name;
    hardening::RunOptions guard;
    guard.killAfterSeconds = 60;  // a regression fails here instead of hanging the suite

    const hardening::Run dump = RunBrewline({"--dump-save", data.File("loc_gd_v2.dat")}, guard);
    EXPECT_EQ(dump.signal, 0) << "--dump-save blocked on a FIFO";
    EXPECT_EQ(dump.exitCode, 1);
    EXPECT_NE(dump.err.find(data.File("loc_gd_v2.dat") + " is not a regular file"), std::string::npos) << dump.err;

    const hardening::Run run = RunBrewline({"--headless", "--seconds", "1", "--data-dir", data.path()}, guard);
    EXPECT_EQ(run.signal, 0) << "the game blocked on a FIFO";
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The odd files were moved aside, never deleted, and the game's own files took their places (the
    // queue's FIFO waits for the first event, which a run without a player never sends).
    EXPECT_TRUE(fs::is_fifo(data.File("settings.json.corrupt-1")));
    EXPECT_TRUE(SaveReads(data.File("loc_gd_v2.dat")));
    EXPECT_TRUE(fs::is_regular_file(data.File("settings.json")));
}
