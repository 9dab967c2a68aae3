// The brewline executable: the headless run end to end, the hand-over across runs, the report,
// the flags and their errors.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/Settings.h"
#include "support/support.h"

using testing_support::TempDir;

namespace {

struct Outcome {
    // Stays -1 for a run that did not end by exiting, so it cannot pass for a real exit code.
    int exitCode = -1;
    std::string out, err;
};

std::string Slurp(const std::string& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs brewline with `args` (already quoted where needed), capturing its output.
Outcome Brewline(const std::string& args, const TempDir& scratch) {
    // Runs that share a scratch folder overwrite these two files, so the text is read into the
    // Outcome before the next run starts.
    const std::string out = scratch.File("stdout.txt"), err = scratch.File("stderr.txt");
    // The variable is removed from the child's environment so that a data folder set in the
    // tester's shell cannot steer the run. The paths stand in single quotes for the shell.
    const std::string command = std::string("env -u BREWLINE_DATA_DIR '") + BREWLINE_BINARY + "' " + args + " >'" +
                                out + "' 2>'" + err + "'";
    const int status = std::system(command.c_str());
    Outcome o;
    o.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    o.out = Slurp(out);
    o.err = Slurp(err);
    return o;
}

// The game time of the first log line containing `text`, or -1.
double TimeOf(const std::string& log, const std::string& text) {
    std::istringstream lines(log);
    // A line such as "[0.52] Play scene loaded" gives 0.52: the number is what stands between the
    // brackets. Lines without a leading bracket are passed over even when they contain the text.
    for (std::string line; std::getline(lines, line);)
        if (line.find(text) != std::string::npos && line.size() > 1 && line[0] == '[')
            return std::stod(line.substr(1, line.find(']') - 1));
    return -1;
}

}  // namespace

// Two runs share one data folder. The first is a fresh launch and the second finds the hand-over
// key set, so the only way to a started day is through the settings file.
TEST(Brewline, HeadlessRunGoesFromStartUpToThePlaySceneAndClearsTheHandOver) {
    TempDir data, scratch;
    Outcome first = Brewline("--headless --seconds 3 --data-dir '" + data.path() + "'", scratch);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    // TimeOf gives -1 for a missing line, so "at least 0" means that the line was logged, and
    // "below 0" further down means that it was not.
    EXPECT_GE(TimeOf(first.err, "Start-up scene loaded"), 0.0) << first.err;
    const double play = TimeOf(first.err, "Play scene loaded");
    EXPECT_GE(play, 0.5) << first.err;
    EXPECT_LE(play, 0.6) << first.err;
    EXPECT_GE(TimeOf(first.err, "Menu panel requested"), play - 0.05) << first.err;
    EXPECT_LT(TimeOf(first.err, "Day started"), 0.0) << "a fresh launch stops at the menu\n" << first.err;
    {
        // The block ends this Settings object before the second run opens the same file.
        platform::Settings settings(data.File("settings.json"));
        // GetInt alone would return its default for a missing key, so the key's presence is
        // checked separately.
        EXPECT_TRUE(settings.HasKey("Key_IsGameFromNext"));
        EXPECT_EQ(settings.GetInt("Key_IsGameFromNext", 0), -1);
        settings.SetInt("Key_IsGameFromNext", 1);  // as the next-day reload leaves it
    }
    Outcome second = Brewline("--headless --seconds 3 --data-dir '" + data.path() + "'", scratch);
    ASSERT_EQ(second.exitCode, 0) << second.err;
    const double started = TimeOf(second.err, "Day started");
    EXPECT_GE(started, 0.5) << second.err;
    EXPECT_LE(started, 0.6) << "the day starts on the play scene's first frame\n" << second.err;
    // The second run has to use up the 1 it was given and leave -1, or each later launch would
    // skip the menu as well.
    EXPECT_EQ(platform::Settings(data.File("settings.json")).GetInt("Key_IsGameFromNext", 0), -1);
}

TEST(Brewline, DataFolderFromTheEnvironmentAndTheReport) {
    TempDir data, scratch;
    const std::string report = scratch.File("report.json");
    // The command is built here because Brewline() strips the very variable this test is about.
    const std::string command = std::string("BREWLINE_DATA_DIR='") + data.path() + "' '" + BREWLINE_BINARY +
                                "' --headless --seconds 2 --seed 7 --report '" + report + "' 2>/dev/null";
    ASSERT_EQ(WEXITSTATUS(std::system(command.c_str())), 0);
    EXPECT_TRUE(std::ifstream(data.File("settings.json")).good());
    EXPECT_TRUE(std::ifstream(data.File("loc_gd_v2.dat")).good());
    const std::string json = Slurp(report);
    // Two seconds must give exactly 120 frames, that is 60 for each second of game time, however
    // long the run really takes. The other keys without a value are only checked for being there.
    for (const char* key : {"\"daysFinished\"", "\"customersServed\"", "\"perfectServes\"", "\"money\"", "\"level\"",
                            "\"experience\"", "\"frames\": 120", "\"wallSeconds\"", "\"seed\": 7"})
        EXPECT_NE(json.find(key), std::string::npos) << key << " in\n" << json;
}

TEST(Brewline, DumpSavePrintsTheSaveOrFailsClearly) {
    TempDir data, scratch;
    // A short run first, so that there is a real save to dump.
    ASSERT_EQ(Brewline("--headless --seconds 1 --data-dir '" + data.path() + "'", scratch).exitCode, 0);
    Outcome dump = Brewline("--dump-save '" + data.File("loc_gd_v2.dat") + "'", scratch);
    EXPECT_EQ(dump.exitCode, 0) << dump.err;
    EXPECT_NE(dump.out.find("\"gameplayManagerData\""), std::string::npos) << dump.out;
    // The unnamed stream closes at the end of the statement, so the text is in the file before
    // brewline reads it.
    std::ofstream(scratch.File("junk.dat")) << "not a save";
    Outcome bad = Brewline("--dump-save '" + scratch.File("junk.dat") + "'", scratch);
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_NE(bad.err.find("brewline: "), std::string::npos);
    // On failure the message goes to the error output alone, so a caller that redirects the dump
    // does not take an error for a save.
    EXPECT_TRUE(bad.out.empty()) << bad.out;
}

TEST(Brewline, HelpListsEveryFlag) {
    TempDir scratch;
    Outcome help = Brewline("--help", scratch);
    EXPECT_EQ(help.exitCode, 0);
    for (const char* flag : {"--headless", "--seconds S", "--days N", "--bot", "--bot-mistakes P", "--seed N", "--data-dir DIR",
                             "--report FILE", "--screenshot FILE", "--frames N", "--size WxH", "--dump-save FILE",
                             "--record FILE", "--replay FILE", "--mute", "--audio-out FILE", "--insets T,R,B,L",
                             "--as-drawn", "--help"})
        EXPECT_NE(help.out.find(flag), std::string::npos) << flag;
}

TEST(Brewline, BadFlagsExitWithTwoAndSayWhy) {
    TempDir scratch;
    struct Case {
        const char* args;
        const char* says;
    };
    // The cases cover values that do not parse or are out of range, missing values, unknown flags,
    // and flags given without the one they depend on. In the 400x300 case the top and bottom
    // insets, 200 and 100, use up the whole height of 300.
    for (Case c : {Case{"--headless --seconds abc", "--seconds expects"}, Case{"--headless --seconds -1", "--seconds expects"},
                   Case{"--headless --days 0", "--days expects"}, Case{"--seed -3 --headless", "--seed expects"},
                   Case{"--headless --seconds", "needs a value"}, Case{"--wat", "unknown flag"},
                   Case{"--frames 3", "--screenshot"}, Case{"--screenshot a.png --size 12", "--size expects"},
                   Case{"--seconds 3", "--headless"}, Case{"--audio-out day.wav", "--audio-out only goes with --headless"},
                   Case{"--headless --audio-out", "needs a value"},
                   Case{"--headless --insets 10,0,10", "--insets expected four"},
                   Case{"--headless --insets 1,2,-3,4", "--insets expected four"},
                   Case{"--screenshot a.png --size 400x300 --insets 200,0,100,0", "--insets leave nothing of a 400x300"},
                   Case{"--headless --bot --bot-mistakes 1.5", "--bot-mistakes expects a share from 0 to 1"},
                   Case{"--headless --bot --bot-mistakes lots", "--bot-mistakes expects"},
                   Case{"--headless --bot-mistakes 0.3", "--bot-mistakes only goes with --bot"},
                   Case{"--as-drawn", "--as-drawn only goes with --headless"}}) {
        Outcome o = Brewline(c.args, scratch);
        // 2 marks a wrong command line; a file that cannot be read or written gives 1, as the dump
        // and audio tests check.
        EXPECT_EQ(o.exitCode, 2) << c.args;
        EXPECT_NE(o.err.find(c.says), std::string::npos) << c.args << ": " << o.err;
    }
}

TEST(Brewline, AudioOutWritesTheRunsSoundTheSameForASeed) {
    TempDir scratch;
    auto run = [&](const std::string& wav, const char* extra) {
        // Each run gets a new data folder, so that no save or setting from one run can change the
        // sound of the next.
        TempDir data;
        return Brewline("--headless --seconds 4 --seed 3 --data-dir '" + data.path() + "' --audio-out '" + wav + "' " + extra,
                        scratch);
    };
    const std::string a = scratch.File("a.wav"), b = scratch.File("b.wav"), muted = scratch.File("muted.wav");
    ASSERT_EQ(run(a, "").exitCode, 0);
    ASSERT_EQ(run(b, "").exitCode, 0);
    const std::string bytes = Slurp(a);
    // The 44 bytes are the WAV header. Six seconds of 48000 frames at 4 bytes each, two channels
    // of 2 bytes, make 1152000, so the file has 1152044 bytes.
    EXPECT_EQ(bytes.size(), 44u + (4u + 2u) * 48000u * 4u);  // four seconds and a 2 s tail, 16-bit stereo at 48 kHz
    // Compared inside EXPECT_TRUE so that a mismatch does not print more than a megabyte of sound.
    EXPECT_TRUE(bytes == Slurp(b));
    // The music plays from the start: the file is not silent, and --mute makes it so.
    auto loud = [](const std::string& wav) {
        long sum = 0;
        // Starts behind the header and joins two bytes into a sample, low byte first. The unsigned
        // casts keep a byte of 0x80 or more from spreading its sign over the other one, and the
        // int16_t cast then restores the sample's own sign: FF FF becomes -1 and adds 1.
        for (size_t i = 44; i + 1 < wav.size(); i += 2) sum += std::abs(static_cast<int16_t>(static_cast<unsigned char>(wav[i]) | (static_cast<unsigned char>(wav[i + 1]) << 8)));
        return sum;
    };
    EXPECT_GT(loud(bytes), 0);
    ASSERT_EQ(run(muted, "--mute").exitCode, 0);
    EXPECT_EQ(loud(Slurp(muted)), 0);
    // A file that cannot be written is refused at once, naming it.
    TempDir data;
    // The folders in this path do not exist, so the file cannot be opened. The flag itself is well
    // formed, hence exit code 1 and not 2.
    Outcome bad = Brewline("--headless --seconds 1 --data-dir '" + data.path() + "' --audio-out '" +
                               scratch.File("no/such/folder/x.wav") + "'",
                           scratch);
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_NE(bad.err.find("no/such/folder/x.wav"), std::string::npos) << bad.err;
}
