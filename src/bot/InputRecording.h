// Recorded runs: every pointer event a run's frames applied (frame number, press, drag or release,
// screen position), with the run's seed and the scene data's fingerprint, written to a text file and
// fed back frame by frame so that a run is reproduced exactly.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Input.h"
#include "platform/World.h"

namespace bot {

struct RecordedEvent {
    int64_t frame = 0;  // the world's frame number that applied it (1 is the first frame)
    platform::PointerEvent event;
};

/// A whole recording, as written to or read from a file.
struct Recording {
    uint64_t seed = 0;
    std::string sceneFingerprint;
    std::vector<RecordedEvent> events;  // in frame order

    /// The file text: a header line, "seed N", "scenes HASH", then "F down|drag|up X Y" per event.
    std::string ToText() const;
    /// Parses ToText's format; on failure returns false with `error` naming the line.
    static bool FromText(const std::string& text, Recording& out, std::string& error);
};

/// Collects the events of each frame after it ran (headless or windowed: whoever fed them).
class InputRecorder {
public:
    InputRecorder(uint64_t seed, std::string sceneFingerprint);
    /// Call once after each World::Step.
    void Capture(platform::World& world);
    const Recording& recording() const { return recording_; }
    /// Writes the file; false with `error` when it cannot.
    bool Save(const std::string& path, std::string& error) const;

private:
    Recording recording_;
    int64_t lastFrame_ = 0;
};

/// Feeds a recording back: before each frame, the events that frame applied when it was recorded.
class InputReplayer {
public:
    /// Reads `path` and checks it against this run's scene data. Refuses (false, `error` says why) an
    /// unreadable file or one recorded against other scene data.
    bool Load(const std::string& path, const std::string& sceneFingerprint, std::string& error);
    uint64_t seed() const { return recording_.seed; }
    /// Call once before each World::Step.
    void Feed(platform::World& world);
    /// Every recorded event has been fed.
    bool finished() const { return next_ >= recording_.events.size(); }

private:
    Recording recording_;
    size_t next_ = 0;
};

}  // namespace bot
