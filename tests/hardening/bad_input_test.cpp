// What a player or a script can hand the game: a damaged scene file, a settings file of garbage, a
// data folder that cannot be written, flags with bad values. Each gets a message that names the
// file, field or flag; the game keeps playing where it can, and no progress is lost.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/save/SaveFileStore.h"
#include "platform/Settings.h"
#include "run_brewline.h"
#include "scenes/PlayScene.h"
#include "support/support.h"

namespace fs = std::filesystem;
using hardening::ErrorLines;
using hardening::RunBrewline;
using hardening::Slurp;
using testing_support::TempDir;

namespace {

// Binary mode and the string's own length keep NUL bytes and line ends as given; an existing file
// is replaced.
void WriteBytes(const std::string& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Decodes this one file without going through SaveFileStore::Load, which could restore a backup
// and so hide a damaged save.
bool SaveReads(const fs::path& file) {
    auto bytes = save::ReadWholeFile(file, save::SaveFileStore::kMaxFileBytes);
    return bytes.ok() && save::SaveCodec().Decode(bytes.value()).ok();
}

// ---------------------------------------------------------------------------------------------
// Scene data: the shipped play scene with one kind of damage at a time.

std::string ShippedPlayScene() { return Slurp(DefaultScenesDir() + "/play.json"); }

// The dotted path ("recipes.catalogue[0].price") of the field holding the first number under
// `node`, or "". A number inside a list of numbers (a position, a colour) is part of that field.
std::string FirstNumber(nlohmann::json& node, const std::string& path, nlohmann::json** found) {
    // The pointer is set together with the returned path, so the caller can damage exactly the
    // value that the path names.
    if (node.is_number()) {
        *found = &node;
        return path;
    }
    if (node.is_object()) {
        // The library keeps object keys sorted, so "first" means first by key name, not by place
        // in the file, and the choice is the same on each run.
        for (auto& [key, child] : node.items())
            if (auto p = FirstNumber(child, path + "." + key, found); !p.empty()) return p;
    } else if (node.is_array()) {
        for (std::size_t i = 0; i < node.size(); ++i) {
            // A number directly in a list is reported under the list's own path: the 3 in "pos":
            // [3, 4] gives "pos", not "pos[0]". An object in a list adds its index, as in
            // "catalogue[0].price".
            if (node[i].is_number()) {
                *found = &node[i];
                return path;
            }
            if (auto p = FirstNumber(node[i], path + "[" + std::to_string(i) + "]", found); !p.empty()) return p;
        }
    }
    // Nothing found: the caller's pointer stays as it was, which is why the caller starts it at
    // null.
    return "";
}

// One damaged version of the play scene: `what` labels the failing case in the test output and
// `text` is the whole file content.
struct Damaged {
    std::string what;
    std::string text;
    std::string expected;  // the start of the error that must be among the build's errors
};

// The cases come from the shipped file itself, so a section added there is covered without a
// change here. An object section gives one case for the section as a whole and, if it holds a
// number, one more for that field.
std::vector<Damaged> DamagedScenes() {
    const std::string shipped = ShippedPlayScene();
    // Stays untouched; the cases below work on copies, so each has a single fault and its expected
    // error is unambiguous.
    const nlohmann::json scene = nlohmann::json::parse(shipped);
    std::vector<Damaged> cases;
    cases.push_back({"truncated", shipped.substr(0, shipped.size() / 3), "scenes/play.json: expected a JSON document"});
    cases.push_back({"empty", "", "scenes/play.json: expected a JSON document"});
    for (auto& [section, body] : scene.items()) {
        // A top-level value that is not an object has no fields to damage and is skipped.
        if (!body.is_object()) continue;
        nlohmann::json wrongSection = scene;
        wrongSection[section] = 7;
        cases.push_back({section + " is a number", wrongSection.dump(), "scenes/play.json: " + section + ": expected"});
        nlohmann::json wrongField = scene;
        nlohmann::json* number = nullptr;
        // The pointer leads into wrongField, so the assignment below changes that copy in place.
        // The copy must not be restructured in between.
        const std::string path = FirstNumber(wrongField[section], section, &number);
        // A section without a number has no field case; its whole-section case is already in the
        // list.
        if (!number) continue;
        *number = "seven";
        cases.push_back({"a number of " + path + " is a text", wrongField.dump(), "scenes/play.json: " + path + ": expected"});
    }
    return cases;
}

TEST(DamagedSceneFile, EachDamageIsNamedAndTheSceneStillRuns) {
    for (const Damaged& d : DamagedScenes()) {
        SCOPED_TRACE(d.what);
        platform::World world;
        testing_support::LogCapture log;
        RegisterGameScenes(world, DefaultScenesDir());
        SceneBuildResult result;
        // Takes the place of the normal play scene at index 1 and feeds the damaged text to the
        // same builder. The result is captured by reference because the build happens inside
        // LoadScene.
        world.RegisterScene(1, "play", [&](platform::World& w) { result = BuildPlaySceneFromText(w, d.text, "scenes/play.json"); });
        world.LoadScene(1);
        ASSERT_FALSE(result.ok());
        bool named = false;
        for (const SceneError& e : result.errors) {
            // rfind with position 0 matches only at the start of the text, so each error must
            // begin with the file's name.
            EXPECT_EQ(e.Message().rfind("scenes/play.json: ", 0), 0u) << e.Message();
            // One damage may cause several errors; it is enough that one of them starts as
            // expected.
            named = named || e.Message().rfind(d.expected, 0) == 0;
        }
        EXPECT_TRUE(named) << "no error starts with \"" << d.expected << "\" among\n" << log.Dump();
        // Whatever could be built runs (under the sanitizers: no crash, no bad access).
        testing_support::StepSeconds(world, 2.0);
    }
}

// ---------------------------------------------------------------------------------------------
// The settings file: garbage of every kind is moved aside byte for byte and the save is kept.

struct Garbage {
    // The bytes are a std::string and not a C string, since several kinds contain NUL bytes.
    const char* what;
    std::string bytes;
};

TEST(GarbageSettingsFile, IsMovedAsideIntactAndTheSaveIsKept) {
    TempDir base;
    // A clean run makes a valid save and settings file, which each case below starts from.
    hardening::Run first = RunBrewline({"--headless", "--seconds", "1", "--data-dir", base.path()});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    ASSERT_TRUE(SaveReads(base.File("loc_gd_v2.dat")));
    std::string noise;
    // Repeatable noise: 13, 180, 91 and so on. As 167 is odd, 256 steps reach every byte value, so
    // 600 bytes hold each one at least twice.
    for (int i = 0; i < 600; ++i) noise += static_cast<char>((i * 167 + 13) % 256);
    // Some kinds are not JSON at all. Others parse, but do not fit: a list instead of an object,
    // or a value that is no 32-bit whole number, such as 99999999999, which is above 2147483647.
    const std::vector<Garbage> kinds = {
        {"binary noise", noise},
        {"empty", ""},
        {"NUL bytes", std::string(64, '\0')},
        {"truncated", "{\"key_firstLaunch\": 1, \"Key_Lev"},
        {"a list", "[1, 2, 3]"},
        {"a fraction", "{\"key_firstLaunch\": 1.5}"},
        {"too big for 32 bits", "{\"key_firstLaunch\": 99999999999}"},
        {"a nested object", "{\"key_firstLaunch\": {\"value\": 1}}"},
        {"UTF-16", std::string("\xff\xfe{\0}\0", 6)},
    };
    for (const Garbage& g : kinds) {
        SCOPED_TRACE(g.what);
        TempDir data;
        // Each kind gets a fresh copy, so the number in ".corrupt-1" starts again and no case sees
        // the files of another.
        fs::copy(base.path(), data.path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        const std::string settings = data.File("settings.json");
        WriteBytes(settings, g.bytes);
        // Taken before the run, to compare with the save afterwards.
        const std::string save = Slurp(data.File("loc_gd_v2.dat"));

        hardening::Run run = RunBrewline({"--headless", "--seconds", "1", "--data-dir", data.path()});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(run.err.find("Settings file " + settings + " is corrupt"), std::string::npos) << run.err;
        EXPECT_EQ(Slurp(settings + ".corrupt-1"), g.bytes) << "the bad file is kept as it was";
        EXPECT_NE(run.err.find("The stored settings were lost; the save file"), std::string::npos) << run.err;
        // The first-launch mark is lost with the settings, so the game could take the player for a
        // new one. Unchanged bytes show that the existing save took precedence.
        EXPECT_EQ(Slurp(data.File("loc_gd_v2.dat")), save) << "the progress was not replaced by a new game";
        // Loading the new settings file with the real reader is the check: an empty movedAsideTo()
        // means it was accepted.
        platform::Settings rewritten(settings);
        EXPECT_TRUE(rewritten.movedAsideTo().empty()) << "the settings file the game writes reads back";
        // The loss is reported on stderr, as checked above, but not as an error, since the game
        // recovered from it.
        EXPECT_TRUE(ErrorLines(run.err).empty()) << run.err;
    }
}

// ---------------------------------------------------------------------------------------------
// A data folder that cannot be written. Tests may run as root, where permissions stop nothing, so
// the folder is made unwritable by its shape: a path under a regular file, or a directory standing
// where the save's temporary file must go.

GameData Progress(float money, int32_t day) {
    // The money and day differ in each call, so a comparison tells which save was read:
    // Progress(40, 4) has day 4 and 400 as its last number.
    GameData d;
    d.money = money;
    d.recipData = std::vector<RecipeData>{{0, true, true}, {1, true, false}};
    d.gameplayManagerData = GameplayManagerData{day, 2, 100 * day};
    return d;
}

TEST(UnwritableDataFolder, AFailedSaveKeepsTheOldFilesAndTheNextSaveHasEverything) {
    TempDir dir;
    save::SaveFileStore store(dir.File("loc_gd_v2.dat"));
    ASSERT_TRUE(store.Save(Progress(10, 1)).ok());
    // The second save turns the first into the backup, so both files exist before the failure.
    ASSERT_TRUE(store.Save(Progress(20, 2)).ok());
    const std::string saved = Slurp(store.savePath()), backup = Slurp(store.backupPath());

    {
        // The limit is too small for a save, so the write breaks off partway. It is lifted at the
        // end of this block, before the next save.
        testing_support::FileSizeLimit fullDisk(100);
        testing_support::LogCapture log;
        EXPECT_FALSE(store.Save(Progress(30, 3)).ok());
        // The single error names the temporary file: the write fails there, before the save or the
        // backup is replaced.
        EXPECT_EQ(log.Count(platform::LogLevel::Error, store.tempPath().string()), 1) << log.Dump();
    }
    EXPECT_EQ(Slurp(store.savePath()), saved);
    EXPECT_EQ(Slurp(store.backupPath()), backup);

    // The same store must recover by itself, whatever the failed write left behind.
    ASSERT_TRUE(store.Save(Progress(40, 4)).ok());
    save::LoadReport report = store.Load();
    ASSERT_TRUE(report.data);
    EXPECT_EQ(*report.data, Progress(40, 4));
    // The backup holds day 2. The failed day 3 must not appear in it, and day 1 has been rotated
    // out.
    EXPECT_EQ(Slurp(store.backupPath()), saved) << "the backup is the last good save before it";

    // A folder whose parent is a file: nothing can be written until the file is gone, and then the
    // folder is made by the save itself.
    WriteBytes(dir.File("not_a_folder"), "x");
    // Making the store does not touch the disk in a way that fails here; the error comes with
    // Save. The same object is used again once the path is free.
    save::SaveFileStore nested(dir.File("not_a_folder") + "/data/loc_gd_v2.dat");
    {
        testing_support::LogCapture log;
        EXPECT_FALSE(nested.Save(Progress(50, 5)).ok());
        EXPECT_GE(log.Errors(), 1);
    }
    fs::remove(dir.File("not_a_folder"));
    ASSERT_TRUE(nested.Save(Progress(60, 6)).ok());
    EXPECT_EQ(nested.Load().data, Progress(60, 6));
}

TEST(UnwritableDataFolder, AFolderInTheWayIsMovedAsideAndAFailedSaveEndsTheRunWithStatusThree) {
    TempDir data, scratch;
    ASSERT_EQ(RunBrewline({"--headless", "--seconds", "1", "--data-dir", data.path()}).exitCode, 0);
    // The folder stands at the temporary file's path and is not empty, so a plain remove or rename
    // onto it would fail. Its content also shows later that it was moved whole.
    fs::create_directories(data.File("loc_gd_v2.dat.tmp") + "/blocked");

    const std::string report = scratch.File("report.json");
    hardening::Run blocked = RunBrewline({"--headless", "--seconds", "2", "--data-dir", data.path(), "--report", report});
    EXPECT_EQ(blocked.exitCode, 0) << blocked.err;
    EXPECT_TRUE(ErrorLines(blocked.err).empty()) << blocked.err;
    EXPECT_TRUE(fs::exists(data.File("loc_gd_v2.dat.tmp.bad-1/blocked"))) << "the folder is kept aside";
    EXPECT_TRUE(SaveReads(data.File("loc_gd_v2.dat")));
    // The default is the opposite of the expected value, so a report without the field fails the
    // test. The checks on the second report work the same way.
    EXPECT_EQ(nlohmann::json::parse(Slurp(report), nullptr, false).value("saveFailed", true), false);

    // A data folder that cannot even be made: the game says so and still plays the run, but the
    // run's end says that nothing was kept.
    WriteBytes(scratch.File("a_file"), "x");
    // A path below a regular file cannot be created by any user, root included.
    const std::string impossible = scratch.File("a_file") + "/brewline";
    hardening::Run nowhere = RunBrewline({"--headless", "--seconds", "1", "--data-dir", impossible, "--report", report});
    // Status 3 stands for a run that was played but not kept, apart from 1 for an unusable file
    // and 2 for a refused flag.
    EXPECT_EQ(nowhere.exitCode, 3) << nowhere.err;
    EXPECT_NE(nowhere.err.find("cannot create the data folder " + impossible), std::string::npos) << nowhere.err;
    EXPECT_NE(nowhere.err.find("brewline: saving failed"), std::string::npos) << nowhere.err;
    const nlohmann::json summary = nlohmann::json::parse(Slurp(report), nullptr, false);
    // One second is 60 frames, so the run went to its end although nothing could be saved.
    EXPECT_EQ(summary.value("frames", 0), 60) << nowhere.err;
    EXPECT_EQ(summary.value("saveFailed", false), true);
    EXPECT_NE(summary.value("saveFailure", std::string()).find(impossible), std::string::npos) << summary.dump();
}

// ---------------------------------------------------------------------------------------------
// Flags with bad values: refused with the flag's name and the value, before anything is written.

struct BadFlag {
    // The arguments without the data folder, which the test adds. `says` is the start of the
    // message after "brewline: "; a short one pins just the flag.
    std::vector<std::string> args;
    const char* says;
};

TEST(BadFlagValues, AreRefusedBeforeTheDataFolderIsTouched) {
    // Several values sit just past a limit: 18446744073709551616 is one more than 64 bits hold,
    // 4097 is one over the largest side, and 1e400 is beyond a double. Others have a valid start
    // and a bad tail, like "2s" or "540x", which a lenient parser would accept.
    const std::vector<BadFlag> cases = {
        {{"--headless", "--days", "99999999999"}, "--days expects a positive whole number, got \"99999999999\""},
        {{"--headless", "--days", "1.5"}, "--days expects a positive whole number, got \"1.5\""},
        {{"--headless", "--days", "-2"}, "--days expects"},
        {{"--headless", "--seconds", "nan"}, "--seconds expects a positive number of seconds, got \"nan\""},
        {{"--headless", "--seconds", "inf"}, "--seconds expects"},
        {{"--headless", "--seconds", "1e400"}, "--seconds expects"},
        {{"--headless", "--seconds", "2s"}, "--seconds expects"},
        {{"--headless", "--seed", "18446744073709551616"}, "--seed expects a whole number from 0 to 18446744073709551615"},
        {{"--headless", "--seed", "0x10"}, "--seed expects"},
        {{"--headless", "--seed", " 5"}, "--seed expects"},
        {{"--screenshot", "a.png", "--size", "0x960"}, "--size expects WIDTHxHEIGHT"},
        {{"--screenshot", "a.png", "--size", "540x"}, "--size expects"},
        {{"--screenshot", "a.png", "--size", "540x960x2"}, "--size expects"},
        {{"--screenshot", "a.png", "--size", "16384x16384"}, "--size expects WIDTHxHEIGHT in pixels, like 540x960, each from 1 to 4096"},
        {{"--screenshot", "a.png", "--size", "540x4097"}, "--size expects"},
        {{"--screenshot", "a.png", "--frames", "-1"}, "--frames expects"},
        {{"--headless", "--report"}, "--report needs a value"},
        {{"--headless", "--bot", "--days"}, "--days needs a value"},
        {{"--headless", "--report", ""}, "--report needs a value"},
        {{"--record", "a.txt", "--replay", "b.txt"}, "--record and --replay cannot be used together"},
        {{"--headless", "--screenshot", "a.png"}, "--screenshot renders a picture, so it cannot go with --headless"},
    };
    TempDir scratch;
    // Named but not created, so its existence after a run shows that the game made it.
    const std::string data = scratch.File("data");
    for (const BadFlag& c : cases) {
        std::vector<std::string> args = c.args;
        // Goes in front, because some cases end in a flag without a value: appended, "--data-dir"
        // would follow "--report" and could be taken as its value.
        args.insert(args.begin(), {"--data-dir", data});
        hardening::Run run = RunBrewline(args);
        SCOPED_TRACE(::testing::PrintToString(c.args));
        EXPECT_EQ(run.exitCode, 2) << run.err;
        EXPECT_NE(run.err.find(std::string("brewline: ") + c.says), std::string::npos) << run.err;
        // The cases share this path, so a folder made by one would make the later ones fail too;
        // the first failure is the one to look at.
        EXPECT_FALSE(fs::exists(data)) << "a refused command line made the data folder";
    }
}

TEST(BadFlagValues, FilesThatCannotBeUsedFailWithTheirName) {
    TempDir data, scratch;
    WriteBytes(scratch.File("a_file"), "x");
    // One byte over the limit, the smallest size that the reader must refuse.
    WriteBytes(scratch.File("huge.dat"), std::string(save::SaveFileStore::kMaxFileBytes + 1, '\0'));
    struct Case {
        std::vector<std::string> args;
        std::string says;
    };
    const std::string unwritable = scratch.File("a_file") + "/report.json";
    // The first case has a good data folder and fails on the report alone. The dump cases cover a
    // missing file, a folder, a file over the size limit and a one-byte file that is no save.
    const std::vector<Case> cases = {
        {{"--headless", "--seconds", "0.5", "--data-dir", data.path(), "--report", unwritable},
         "brewline: cannot write the report " + unwritable},
        {{"--dump-save", scratch.File("missing.dat")}, scratch.File("missing.dat")},
        {{"--dump-save", scratch.path()}, scratch.path()},
        {{"--dump-save", scratch.File("huge.dat")}, scratch.File("huge.dat")},
        {{"--dump-save", scratch.File("a_file")}, "brewline: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        hardening::Run run = RunBrewline(c.args);
        EXPECT_EQ(run.exitCode, 1) << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        // Failures go to stderr alone, so a script that reads the dump from stdout does not get
        // part of one.
        EXPECT_TRUE(run.out.empty()) << run.out;
    }
}

}  // namespace
