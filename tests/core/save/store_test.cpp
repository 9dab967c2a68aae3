// The save file on disk: safe replacement, the backup, and recovery from files that cannot be read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/save/GameDataMapping.h"
#include "core/save/SaveCodec.h"
#include "core/save/SaveFileStore.h"
#include "nrbf/Writer.h"
#include "support/save_samples.h"
#include "support/support.h"

namespace fs = std::filesystem;
using save::LoadStatus;

namespace {

// GoogleTest builds a new fixture for every test, so each one has its own folder, log capture and
// store, and no file carries over. The money value marks which save a file came from: tests write
// several amounts and then see which one Load returns.
class SaveStore : public ::testing::Test {
protected:
    testing_support::TempDir dir;
    testing_support::LogCapture log;
    // The path comes from `dir`, so `dir` has to be declared first: members are initialized in the
    // order of declaration.
    save::SaveFileStore store{dir.File("loc_gd_v2.dat")};

    // Bypasses the store to plant damaged or partial files. It replaces any earlier content, and
    // the stream closes at the end of the statement, so the bytes are in the file before the store
    // looks. Binary mode keeps line ends from being translated.
    static void WriteFile(const fs::path& file, const std::string& content) {
        std::ofstream(file, std::ios::binary) << content;
    }
    // A missing file reads as an empty string, so a comparison with expected text fails rather
    // than throws.
    static std::string ReadFile(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static GameData WithMoney(float money) {
        GameData d = save_samples::MidGame();
        d.money = money;
        return d;
    }
    // A failed ASSERT leaves only this helper; the test is marked as failed but goes on with its
    // next line.
    void Save(float money) { ASSERT_TRUE(store.Save(WithMoney(money)).ok()); }
};

TEST_F(SaveStore, ASavedGameLoadsBack) {
    Save(123.5f);
    save::LoadReport report = store.Load();
    EXPECT_EQ(report.status, LoadStatus::Loaded);
    ASSERT_TRUE(report.data);
    EXPECT_TRUE(save_samples::SameBits(*report.data, WithMoney(123.5f)));
    EXPECT_FALSE(report.PlayerShouldBeTold());
    EXPECT_FALSE(fs::exists(store.tempPath()));
    EXPECT_EQ(log.Errors(), 0);
}

// No backup exists in either half. With one beside it, a missing or empty save is restored
// instead, as a later test shows.
TEST_F(SaveStore, NoFileIsAFirstLaunchAndAnEmptyFileRestoresNothing) {
    EXPECT_EQ(store.Load().status, LoadStatus::NoSave);
    WriteFile(store.savePath(), "");
    save::LoadReport report = store.Load();
    EXPECT_EQ(report.status, LoadStatus::Empty);
    EXPECT_FALSE(report.data);
    EXPECT_TRUE(fs::exists(store.savePath()));  // an empty file is not moved aside
    EXPECT_TRUE(report.movedAside.empty());
}

TEST_F(SaveStore, TheReplacedSaveBecomesTheBackup) {
    Save(1.0f);
    // The first save replaces nothing, so there is nothing to back up yet.
    EXPECT_FALSE(fs::exists(store.backupPath()));
    Save(2.0f);
    Save(3.0f);
    std::string backupBytes = ReadFile(store.backupPath());
    auto decoded = save::SaveCodec().Decode(std::span(reinterpret_cast<const uint8_t*>(backupBytes.data()), backupBytes.size()));
    ASSERT_TRUE(decoded.ok()) << decoded.error().ToString();
    // One generation is kept: after saves of 1, 2 and 3 the backup holds 2 and the save holds 3.
    EXPECT_EQ(decoded->data.money, 2.0f);
    EXPECT_EQ(store.Load().data->money, 3.0f);
}

TEST_F(SaveStore, ASaveInterruptedBeforeItsRenameLeavesTheOldSaveReadable) {
    Save(10.0f);
    // The game died after writing part of the next save to the temporary file.
    std::vector<uint8_t> next = save::SaveCodec().Encode(WithMoney(20.0f));
    // Half of a valid encoding stands in the temporary file, and Load must take the finished save
    // with 10 and not this one.
    WriteFile(store.tempPath(), std::string(next.begin(), next.begin() + static_cast<long>(next.size() / 2)));
    save::LoadReport report = store.Load();
    EXPECT_EQ(report.status, LoadStatus::Loaded);
    EXPECT_EQ(report.data->money, 10.0f);
    // And the next save goes through despite the leftover.
    Save(30.0f);
    EXPECT_EQ(store.Load().data->money, 30.0f);
}

TEST_F(SaveStore, AnUnreadableSaveIsMovedAsideAndTheBackupRestored) {
    Save(1.0f);
    Save(2.0f);  // the backup now holds 1.0
    WriteFile(store.savePath(), "not a save at all");
    save::LoadReport report = store.Load();
    EXPECT_EQ(report.status, LoadStatus::RestoredFromBackup);
    EXPECT_TRUE(report.PlayerShouldBeTold());
    // The balance is 1 and not 2: the latest save is lost with the damaged file, which is why the
    // player should be told.
    EXPECT_EQ(report.data->money, 1.0f);
    EXPECT_NE(report.problem.find("does not start with a SerializedStreamHeader"), std::string::npos) << report.problem;
    ASSERT_EQ(report.movedAside.size(), 1u);
    EXPECT_EQ(report.movedAside[0], dir.File("loc_gd_v2.dat.bad-1"));
    // Moved, not rewritten: the damaged bytes stay available under the new name.
    EXPECT_EQ(ReadFile(report.movedAside[0]), "not a save at all");
    EXPECT_GE(log.Errors(), 1);

    // The backup was put back as the save, so a crash now does not lose it.
    EXPECT_EQ(store.Load().status, LoadStatus::Loaded);

    // A second bad file never overwrites the first one set aside.
    WriteFile(store.savePath(), "broken again");
    report = store.Load();
    ASSERT_EQ(report.movedAside.size(), 1u);
    EXPECT_EQ(report.movedAside[0], dir.File("loc_gd_v2.dat.bad-2"));
    EXPECT_EQ(ReadFile(dir.File("loc_gd_v2.dat.bad-1")), "not a save at all");
}

TEST_F(SaveStore, NothingReadableMeansBothFilesAreSetAside) {
    Save(1.0f);
    Save(2.0f);
    WriteFile(store.savePath(), "bad save");
    WriteFile(store.backupPath(), "bad backup");
    save::LoadReport report = store.Load();
    EXPECT_EQ(report.status, LoadStatus::Unreadable);
    EXPECT_TRUE(report.PlayerShouldBeTold());
    EXPECT_FALSE(report.data);
    EXPECT_EQ(report.movedAside.size(), 2u);
    EXPECT_FALSE(fs::exists(store.savePath()));
    // The name set aside is built from the file's own, so the backup gets its own .bad-1 beside
    // that of the save.
    EXPECT_EQ(ReadFile(dir.File("loc_gd_v2.dat.bak.bad-1")), "bad backup");
    // The next save starts over cleanly.
    Save(5.0f);
    EXPECT_EQ(store.Load().status, LoadStatus::Loaded);
}

TEST_F(SaveStore, AnUnreadableSaveDoesNotReplaceAGoodBackup) {
    Save(1.0f);
    Save(2.0f);                                 // backup: 1.0
    WriteFile(store.savePath(), "damaged");     // damaged behind the game's back
    Save(3.0f);                                 // must not make "damaged" the backup
    // Damages the save once more so that Load has to fall back on the backup, the only way here to
    // see what Save(3) left in it. Had that save backed up the damaged file, nothing readable
    // would remain.
    WriteFile(store.savePath(), "damaged too");
    save::LoadReport report = store.Load();
    EXPECT_EQ(report.status, LoadStatus::RestoredFromBackup);
    EXPECT_EQ(report.data->money, 1.0f);
}

TEST_F(SaveStore, MissingMembersAreLoggedWithTheFileName) {
    // A file of an older version, without the last member of the root.
    nrbf::Graph graph = save::ToGraph(WithMoney(7.0f));
    auto& root = std::get<nrbf::ClassObject>(graph.objects.at(graph.rootId).body);
    // The class info is copied before it is changed, then put back on the root; names, types and
    // values each lose their last entry so that they still match.
    auto info = std::make_shared<nrbf::ClassInfo>(*root.info);
    info->memberNames.pop_back();
    info->memberTypes.pop_back();
    root.info = info;
    root.values.pop_back();
    auto bytes = nrbf::Write(graph);
    ASSERT_TRUE(bytes.ok());
    // Written directly, because the store's own Save would encode all members again.
    WriteFile(store.savePath(), std::string(bytes->begin(), bytes->end()));

    save::LoadReport report = store.Load();
    EXPECT_EQ(report.status, LoadStatus::Loaded);
    EXPECT_EQ(report.data->money, 7.0f);
    ASSERT_EQ(report.warnings.size(), 1u);
    // The report carries the warning for the caller, while the log line adds the file's name in
    // front and must appear exactly once.
    EXPECT_EQ(log.Count(platform::LogLevel::Warning, "loc_gd_v2.dat: GameData.currentGameExperience is missing; using 0"), 1)
        << log.Dump();
}

TEST_F(SaveStore, AMissingOrEmptySaveBesideABackupIsRestoredFromIt) {
    for (bool empty : {false, true}) {
        SCOPED_TRACE(empty ? "empty save" : "missing save");
        Save(1.0f);
        Save(2.0f);  // the backup holds 1.0
        if (empty)
            WriteFile(store.savePath(), "");
        else
            fs::remove(store.savePath());
        save::LoadReport report = store.Load();
        EXPECT_EQ(report.status, LoadStatus::RestoredFromBackup);
        ASSERT_TRUE(report.data);
        EXPECT_EQ(report.data->money, 1.0f);
        EXPECT_TRUE(report.movedAside.empty());  // nothing worth keeping aside
        EXPECT_EQ(store.Load().status, LoadStatus::Loaded);  // and it is back in place
        // The second round then starts with just the restored save. Save(1) replaces that one, and
        // Save(2) makes 1.0 the backup again.
        fs::remove(store.backupPath());
    }
}

TEST_F(SaveStore, AFolderInTheWayOfAnyFileIsMovedAsideAndTheSaveGoesThrough) {
    // Both temporary paths are covered too, since a folder there would block a step of the save
    // before the final file is touched.
    for (const fs::path& file : {store.savePath(), store.tempPath(), store.backupTempPath(), store.backupPath()}) {
        SCOPED_TRACE(file.filename().string());
        Save(1.0f);
        // Removing a path that does not exist is no error, so this line also suits the temporary
        // files, which a finished save does not leave behind.
        fs::remove(file);
        fs::create_directory(file);
        // A file inside makes the folder non-empty, so it cannot be deleted with a plain remove,
        // and it lets the test check that the content survives the move.
        WriteFile(file / "kept.txt", "the folder's content");
        Save(2.0f);
        EXPECT_EQ(store.Load().data->money, 2.0f);
        fs::path aside = file;
        // Appends to the file name itself; the / operator would look for an entry inside the
        // folder.
        aside += ".bad-1";
        EXPECT_EQ(ReadFile(aside / "kept.txt"), "the folder's content");
        EXPECT_FALSE(fs::is_directory(file));
        fs::remove_all(aside);
    }
}

TEST_F(SaveStore, AFullDiskFailsTheSaveAndLeavesNoPartialFileBehind) {
    // The save in place is larger than the new one: the new save's temporary file fits, the copy
    // that would become the backup does not.
    GameData big = WithMoney(1.0f);
    // 200 recipes make the save in place much larger than the first-launch save that is to replace
    // it.
    big.recipData->resize(200, RecipeData{7, true, true});
    ASSERT_TRUE(store.Save(big).ok());
    const std::string before = ReadFile(store.savePath());
    const GameData small = save_samples::FirstLaunch();
    const auto smallBytes = save::SaveCodec().Encode(small).size();
    // Checks the setup: the limit must lie between the two sizes. Otherwise the backup copy would
    // fit as well and the failure under test would not happen.
    ASSERT_LT(smallBytes + 100, before.size());
    // Declared outside the block so that the result outlives the limit, and the checks below run
    // without it.
    nrbf::Status saved = nrbf::Ok();
    {
        testing_support::FileSizeLimit fullDisk(smallBytes + 100);
        saved = store.Save(small);
    }
    EXPECT_FALSE(saved.ok());
    EXPECT_FALSE(fs::exists(store.tempPath()));
    EXPECT_FALSE(fs::exists(store.backupTempPath()));
    // The failed save must leave the old one in place byte for byte.
    EXPECT_EQ(ReadFile(store.savePath()), before);
}

}  // namespace
