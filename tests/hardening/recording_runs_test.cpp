// Recordings handed to the whole game: one that ends before the run's limit ends the run, a damaged
// one is refused with its line (status 2), a device is never read without end, and a recording
// that cannot be written is told before the run plays.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "bot/InputRecording.h"
#include "bot/SceneFingerprint.h"
#include "run_brewline.h"
#include "scenes/PlayScene.h"
#include "support/support.h"

using hardening::RunBrewline;
using testing_support::TempDir;

namespace {

std::string Head() {
    return "brewline-replay 3\nseed 4\nscenes " + bot::SceneFingerprint(DefaultScenesDir()) + "\nsimulation " +
           std::to_string(bot::kSimulationVersion) + "\n";
}

}  // namespace

TEST(Replay, ARecordingShorterThanTheRunEndsIt) {
    TempDir dir;
    std::ofstream(dir.File("short.rec")) << Head() << "30 down 270 700\n31 up 270 700\nend 90\n";
    hardening::RunOptions guard;
    guard.killAfterSeconds = 120;  // before, no day ever finished and the run went on for ever
    const hardening::Run run = RunBrewline({"--headless", "--days", "2", "--replay", dir.File("short.rec"), "--data-dir",
                                            dir.File("data"), "--report", dir.File("report.json")},
                                           guard);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("brewline: the recording ended at frame 90; the run ends with it"), std::string::npos) << run.err;
    EXPECT_EQ(nlohmann::json::parse(hardening::Slurp(dir.File("report.json"))).at("frames"), 90);
}

TEST(Replay, DamagedAndEndlessRecordingsAreRefused) {
    TempDir dir;
    std::ofstream(dir.File("trailing.rec")) << Head() << "30 down 270 700 5\nend 90\n";
    std::ofstream(dir.File("cut.rec")) << Head() << "30 down 270 700\n31 u";
    hardening::RunOptions guard;
    guard.killAfterSeconds = 60;
    const struct {
        std::string file;
        int exitCode;
        std::string says;
    } cases[] = {
        {dir.File("trailing.rec"), 2, "(line 5: expected \"FRAME down|drag|up X Y\")"},
        {dir.File("cut.rec"), 2, "(line 6: the recording is cut off"},
        {"/dev/zero", 1, "/dev/zero is not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const hardening::Run run = RunBrewline({"--headless", "--days", "1", "--replay", c.file, "--data-dir", dir.File("data")}, guard);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    }
}

TEST(Record, AnUnwritableRecordingIsToldBeforeTheRunPlays) {
    TempDir dir;
    const std::string path = dir.File("no/such/folder/day.rec");
    const hardening::Run run = RunBrewline({"--headless", "--bot", "--seconds", "30", "--record", path, "--data-dir", dir.File("data")});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.err.find("brewline: cannot write the recording (cannot open " + path), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("Run ended"), std::string::npos) << "the run played before the path was checked";
}
