// Recordings of pointer events: the file round-trips every position exactly, bad files are refused
// with the line at fault, events are fed to the frame that applied them, and the scene fingerprint
// follows the scene files' contents.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "bot/InputRecording.h"
#include "bot/SceneFingerprint.h"
#include "support/support.h"

namespace {

using bot::Recording;
using platform::PointerPhase;
using platform::Vector2;

// Writes a recording to text, reads it back and compares the two field by field.
TEST(Recording, TextRoundTripsEveryPositionExactly) {
    Recording r;
    // The largest unsigned 64-bit value: a parser going through a signed integer or a double could
    // not return it.
    r.seed = 18446744073709551615ull;
    r.sceneFingerprint = "00ff00ff00ff00ff";
    r.simulationVersion = 7;
    // One third and two thirds have no finite binary or decimal form, so they come back equal only
    // if the text holds enough digits (nine significant ones are enough for a float). Two events
    // share frame 1, which is allowed; frames may repeat but not go back.
    r.events = {{1, {PointerPhase::Down, Vector2(0.1f, 959.999f)}},
                {1, {PointerPhase::Move, Vector2(1.0f / 3.0f, 2.0f / 3.0f)}},
                {7, {PointerPhase::Up, Vector2(-0.0f, 123456.789f)}}};
    Recording back;
    std::string error;
    ASSERT_TRUE(Recording::FromText(r.ToText(), back, error)) << error;
    EXPECT_EQ(back.seed, r.seed);
    EXPECT_EQ(back.sceneFingerprint, r.sceneFingerprint);
    EXPECT_EQ(back.simulationVersion, 7);
    // The loop below indexes both lists by the size of the written one, so a shorter result has to
    // stop the test here.
    ASSERT_EQ(back.events.size(), r.events.size());
    for (size_t i = 0; i < r.events.size(); ++i) {
        EXPECT_EQ(back.events[i].frame, r.events[i].frame);
        EXPECT_EQ(back.events[i].event.phase, r.events[i].event.phase);
        EXPECT_EQ(back.events[i].event.position, r.events[i].event.position);  // bit for bit
    }
}

// Each row pairs a text with a part of the message expected for it. A new row needs the number of
// the line where reading has to stop, counted from 1 with the header lines included.
TEST(Recording, BadFilesAreRefusedNamingTheLine) {
    const std::string head = "brewline-replay 1\nseed 3\nscenes abc\n";  // the first format: no end line
    const std::string head2 = "brewline-replay 2\nseed 3\nscenes abc\n";
    const std::string head3 = "brewline-replay 3\nseed 3\nscenes abc\n";  // then the simulation version
    const struct {
        std::string text;
        std::string line;
    } cases[] = {
        {"replay 1\nseed 3\nscenes abc\n", "line 1"},
        {"brewline-replay 1\nseed x\nscenes abc\n", "line 2"},
        {"brewline-replay 1\nseed 3\n", "line 3"},
        {head + "1 down 10 10\n2 tap 10 10\n", "line 5"},
        {head + "1 down 10 ten\n", "line 4"},
        {head + "5 down 10 10\n4 up 10 10\n", "line 5"},  // frames never go back
        {head + "0 down 10 10\n", "line 4"},              // frames start at 1
        {head + "1 down 10 10 20\n", "line 4"},           // trailing text
        {"brewline-replay 1\nseed 3 4\nscenes abc\n", "line 2"},
        {head + "1 down 10 nan\n", "line 4"},
        {head + "1 down 10 10", "line 4"},                 // cut off: no line end
        {"brewline-replay 4\nseed 3\nscenes abc\nsimulation 2\nend 0\n", "line 1"},
        {head3 + "1 down 10 10\nend 1\n", "line 4: expected \"simulation V\""},
        {head3 + "simulation 0\nend 0\n", "line 4"},
        {head3 + "simulation two\nend 0\n", "line 4"},
        {head2 + "1 down 10 10\n", "line 5: the recording is cut off"},  // no end line
        {head2 + "1 down 10 10\nend 1", "line 5: the recording is cut off"},
        {head2 + "4 down 10 10\nend 3\n", "line 5"},    // ends before its last event
        {head2 + "end 3\n1 down 10 10\n", "line 5"},    // events after the end
    };
    for (const auto& c : cases) {
        // The recording and the error are new for each row, so a message left by an earlier row
        // cannot satisfy the search below.
        Recording r;
        std::string error;
        // The text itself is the failure message, since the rows have no names.
        EXPECT_FALSE(Recording::FromText(c.text, r, error)) << c.text;
        EXPECT_NE(error.find(c.line), std::string::npos) << error;
    }
}

TEST(Recording, CrLfLineEndsAndTheFirstFormatAreRead) {
    Recording r;
    r.seed = 9;
    r.sceneFingerprint = "abc";
    r.events = {{2, {PointerPhase::Down, Vector2(1, 2)}}, {3, {PointerPhase::Up, Vector2(1, 2)}}};
    r.endFrame = 40;
    std::string crlf;
    // Rewrites each line end as a carriage return and a line feed. Both branches build a
    // std::string because the conditional needs one common type.
    for (const char c : r.ToText()) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    Recording back;
    std::string error;
    ASSERT_TRUE(Recording::FromText(crlf, back, error)) << error;
    // Comparing the written texts covers the header and the events at once. A carriage return kept
    // at the end of the fingerprint "abc" would show up here.
    EXPECT_EQ(back.ToText(), r.ToText());
    EXPECT_EQ(back.endFrame, 40);

    // A recording of the first format ends with its last event; those of the first two formats were
    // made by the first simulation.
    ASSERT_TRUE(Recording::FromText("brewline-replay 1\nseed 9\nscenes abc\n2 down 1 2\n3 up 1 2\n", back, error)) << error;
    // The result still held end frame 40 from the reading above, so 3, the frame of the last
    // event, shows that reading replaces old contents.
    EXPECT_EQ(back.endFrame, 3);
    EXPECT_EQ(back.simulationVersion, 1);
    // A recording without events that ends at frame 0 is valid.
    ASSERT_TRUE(Recording::FromText("brewline-replay 2\nseed 9\nscenes abc\nend 0\n", back, error)) << error;
    EXPECT_EQ(back.simulationVersion, 1);
}

TEST(Recording, TheRecorderOpensItsFileAtTheStart) {
    testing_support::TempDir dir;
    bot::InputRecorder recorder(1, "abc");
    std::string error;
    // The folder "missing" does not exist, so opening must fail at once, before a run is played
    // that could not be saved. The same recorder is opened again further down, so a failed Open
    // must leave it usable.
    EXPECT_FALSE(recorder.Open(dir.File("missing/run.rec"), error));
    EXPECT_NE(error.find(dir.File("missing/run.rec")), std::string::npos) << error;

    // An earlier recording stays as it was until the new one is saved over it.
    std::ofstream(dir.File("run.rec")) << "earlier";
    // Opens the file anew on each call, so it sees what is on disk at that moment.
    auto content = [&] {
        std::stringstream text;
        text << std::ifstream(dir.File("run.rec")).rdbuf();
        return text.str();
    };
    // Open reports success while the old contents are still in place; code that looks at the file
    // before Save sees the earlier recording.
    ASSERT_TRUE(recorder.Open(dir.File("run.rec"), error)) << error;
    EXPECT_EQ(content(), "earlier");
    // Save takes no path: it writes to the one given to the last successful Open.
    ASSERT_TRUE(recorder.Save(error)) << error;
    EXPECT_EQ(content(), recorder.recording().ToText());
}

// Tries the refusals first, with a replayer of their own, and then plays the recording through a
// world while a recorder captures it again.
TEST(Recording, TheReplayerFeedsEachFrameItsOwnEventsAndRefusesOtherScenesAndSimulations) {
    testing_support::TempDir dir;
    Recording r;
    r.seed = 5;
    r.sceneFingerprint = "feedfeedfeedfeed";
    // Two events fall in frame 2 to show that a frame receives its whole group, in order; frames
    // 1, 3 and 5 have none.
    r.events = {{2, {PointerPhase::Down, Vector2(10, 20)}},
                {2, {PointerPhase::Move, Vector2(30, 40)}},
                {4, {PointerPhase::Up, Vector2(30, 40)}}};
    // The end lies one frame after the last event, so a replay that stopped at the last event
    // would end at 4 and fail.
    r.endFrame = 5;
    std::ofstream(dir.File("run.rec")) << r.ToText();

    bot::InputReplayer other;
    std::string error;
    // The file is sound and only the fingerprint handed to Load differs from the one written in
    // it.
    EXPECT_FALSE(other.Load(dir.File("run.rec"), "0000000000000000", error));
    EXPECT_NE(error.find("other scene data"), std::string::npos) << error;

    // Another simulation version, older (a file of the format before the version was written) or newer.
    std::ofstream(dir.File("old.rec")) << "brewline-replay 2\nseed 5\nscenes " << r.sceneFingerprint << "\nend 5\n";
    // A copy that differs only in its version, so nothing else can be the cause of the refusal.
    Recording newer = r;
    newer.simulationVersion = bot::kSimulationVersion + 1;
    std::ofstream(dir.File("newer.rec")) << newer.ToText();
    // The older file has no simulation line and so counts as version 1. This row relies on
    // kSimulationVersion being something other than 1.
    for (const auto& [file, version] : {std::pair{"old.rec", 1}, std::pair{"newer.rec", bot::kSimulationVersion + 1}}) {
        EXPECT_FALSE(other.Load(dir.File(file), r.sceneFingerprint, error)) << file;
        EXPECT_NE(error.find("was made with simulation version " + std::to_string(version) + " and this game plays version " +
                             std::to_string(bot::kSimulationVersion)),
                  std::string::npos)
            << error;
        EXPECT_FALSE(other.damaged()) << "a whole file of another version is not damaged";
    }

    bot::InputReplayer replayer;
    ASSERT_TRUE(replayer.Load(dir.File("run.rec"), r.sceneFingerprint, error)) << error;
    EXPECT_EQ(replayer.seed(), 5u);
    platform::World world;
    bot::InputRecorder recorder(5, r.sceneFingerprint);
    // The order inside the loop matters: Feed hands over the events of the coming frame, Step
    // applies them, and Capture reads what that frame applied. Feeding after the step would make
    // each event one frame late.
    for (int i = 0; i < 5; ++i) {
        replayer.Feed(world);
        world.Step(1.f / 60.f);
        recorder.Capture(world);
        // Down at (10, 20) and Move to (30, 40) are applied in one frame: the press is still
        // reported, and the position is that of the later event.
        if (world.frameCount() == 2) {
            EXPECT_TRUE(world.input().GetMouseButtonDown(0));
            EXPECT_EQ(world.input().mousePosition(), Vector2(30, 40));
        }
        if (world.frameCount() == 4) {
            EXPECT_TRUE(world.input().GetMouseButtonUp(0));
        }
        // Must be false after frames 1 to 4 and true after frame 5, which pins the end to the
        // recorded end frame.
        EXPECT_EQ(replayer.ended(world), world.frameCount() == 5);
    }
    EXPECT_TRUE(replayer.finished());
    // What the frames applied, recorded again, is the recording itself.
    EXPECT_EQ(recorder.recording().ToText(), r.ToText());
}

TEST(SceneFingerprint, FollowsTheJsonFilesOnly) {
    testing_support::TempDir dir;
    EXPECT_EQ(bot::SceneFingerprint(dir.path()), "") << "a folder without scene files has none";
    // The temporary stream closes at the end of the statement, so the contents are on disk before
    // the fingerprint is taken.
    std::ofstream(dir.File("play.json")) << "{\"price\": 10}";
    std::ofstream(dir.File("startup.json")) << "{}";
    const std::string first = bot::SceneFingerprint(dir.path());
    EXPECT_EQ(first.size(), 16u);
    std::ofstream(dir.File("README.md")) << "notes";
    EXPECT_EQ(bot::SceneFingerprint(dir.path()), first) << "other files do not count";
    // The new text replaces the old one and has the same length, so a fingerprint made from names
    // and sizes alone would not change.
    std::ofstream(dir.File("play.json")) << "{\"price\": 11}";
    EXPECT_NE(bot::SceneFingerprint(dir.path()), first) << "a changed price is other scene data";
}

}  // namespace
