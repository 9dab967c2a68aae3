// Recorded runs: every pointer event a run's frames applied (frame number, press, drag or release,
// screen position), with the run's seed and the scene data's fingerprint, written to a text file and
// fed back frame by frame so that a run is reproduced exactly.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Input.h"
#include "platform/SafeFile.h"
#include "platform/World.h"

namespace bot {

/// What the same pointer events make of a run: raised whenever a change to the game or its physics
/// plays recorded events out differently, so that an older recording is refused, not misplayed.
/// Recordings from before the number was written are version 1.
inline constexpr int kSimulationVersion = 9;

struct RecordedEvent {
    int64_t frame = 0;  // the world's frame number that applied it (1 is the first frame)
    platform::PointerEvent event;
};

/// A whole recording, as written to or read from a file.
struct Recording {
    uint64_t seed = 0;
    std::string sceneFingerprint;
    int simulationVersion = kSimulationVersion;
    std::vector<RecordedEvent> events;  // in frame order
    int64_t endFrame = 0;               // the recorded run's last frame (at least the last event's)

    /// The file text: a header line, "seed N", "scenes HASH", "simulation V", "F down|drag|up X Y"
    /// per event and "end F" last, so that a cut-off file is told from a whole one.
    std::string ToText() const;
    /// Parses ToText's format (LF or CRLF line ends; recordings of the first format, which had no
    /// end line, end at their last event). On failure returns false with `error` naming the line.
    static bool FromText(const std::string& text, Recording& out, std::string& error);
};

/// The largest recording read: a day of play takes well under a megabyte.
inline constexpr std::size_t kMaxRecordingBytes = 64u << 20;

/// Collects the events of each frame after it ran (headless or windowed: whoever fed them).
class InputRecorder {
public:
    InputRecorder(uint64_t seed, std::string sceneFingerprint);
    /// Opens the file the recording goes to, at the start of the run, so that a path that cannot be
    /// written is told before anything is played. Nothing is written to it until Save.
    [[nodiscard]] bool Open(const std::string& path, std::string& error);
    /// Call once after each World::Step.
    void Capture(platform::World& world);
    const Recording& recording() const { return recording_; }
    /// Writes the recording to the file that Open opened; false with `error` when it cannot.
    [[nodiscard]] bool Save(std::string& error);

private:
    Recording recording_;
    int64_t lastFrame_ = 0;
    std::string path_;
    platform::FileHandle file_;
};

/// Feeds a recording back: before each frame, the events that frame applied when it was recorded.
class InputReplayer {
public:
    /// Reads `path` and checks it against this run's scene data and simulation version. Refuses
    /// (false, `error` says why) an unreadable file, one recorded against other scene data and one
    /// of another simulation version.
    bool Load(const std::string& path, const std::string& sceneFingerprint, std::string& error);
    uint64_t seed() const { return recording_.seed; }
    /// Call once before each World::Step.
    void Feed(platform::World& world);
    /// Every recorded event has been fed.
    bool finished() const { return next_ >= recording_.events.size(); }
    /// The recorded run's last frame has been played: the recording has nothing more to say.
    bool ended(const platform::World& world) const { return world.frameCount() >= recording_.endFrame; }
    int64_t endFrame() const { return recording_.endFrame; }
    /// The last Load failed because the file is damaged (not merely missing or of other scenes).
    bool damaged() const { return damaged_; }

private:
    Recording recording_;
    size_t next_ = 0;
    bool damaged_ = false;
};

}  // namespace bot
