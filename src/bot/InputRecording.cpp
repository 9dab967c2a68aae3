// Writing, reading and feeding back recorded pointer events.
#include "bot/InputRecording.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string_view>

namespace bot {
namespace {

// Turns a run's pointer events into text and back. While recording, Capture collects each frame's
// events after the frame ran, and Save writes them as one text at the end of the run. For a
// replay, Load parses and checks the file before it replaces the recording held, and Feed queues
// each event just before the frame that is to apply it. Both sides count by the world's
// frameCount, so Capture must come after a step and Feed before it.
constexpr const char* kHeaderWord = "brewline-replay";
// ToText writes only this format, while FromText reads every one from 1 up to it.
constexpr int kFormat = 3;  // 1 had no end line, 2 no simulation version

// These words are part of the file format: ParsePhase must accept each of them, and changing one
// makes recordings already written unreadable.
const char* PhaseName(platform::PointerPhase p) {
    switch (p) {
        case platform::PointerPhase::Down: return "down";
        case platform::PointerPhase::Move: return "drag";
        case platform::PointerPhase::Up: return "up";
    }
    return "drag";
}

bool ParsePhase(const std::string& s, platform::PointerPhase& out) {
    if (s == "down") out = platform::PointerPhase::Down;
    else if (s == "drag") out = platform::PointerPhase::Move;
    else if (s == "up") out = platform::PointerPhase::Up;
    else return false;
    return true;
}

// Floats are written with nine significant digits, which reads back to the same float.
std::string FloatText(float v) {
    // The longest finite text, such as "-1.23456789e-38", has 15 characters, so 32 leave ample
    // room.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return buf;
}

// The words of a line, split at spaces.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    size_t at = 0;
    while (at < line.size()) {
        // Without a further space, find gives npos and min turns that into the line's end. Two
        // spaces in a row make end equal at, so no empty word is stored.
        const size_t end = std::min(line.find(' ', at), line.size());
        if (end > at) words.push_back(line.substr(at, end - at));
        at = end + 1;
    }
    return words;
}

template <class Int>
bool WholeNumber(std::string_view s, Int& out) {
    // The pointer check refuses trailing characters: "12x" stops at the x. A number too large for
    // the type comes back as an error code, and a minus sign is refused for unsigned types such as
    // the seed.
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return !s.empty() && ec == std::errc() && ptr == s.data() + s.size();
}

bool Coordinate(std::string_view s, float& out) {
    // strtof needs a terminated string, which a view into the middle of a line is not.
    const std::string text(s);
    char* end = nullptr;
    out = std::strtof(text.c_str(), &end);
    // isfinite refuses "nan" and "inf", which strtof accepts, and also "1e999", which overflows to
    // infinity.
    return !text.empty() && *end == '\0' && std::isfinite(out);
}

}  // namespace

std::string Recording::ToText() const {
    std::ostringstream out;
    out << kHeaderWord << ' ' << kFormat << "\nseed " << seed << "\nscenes " << sceneFingerprint << "\nsimulation "
        << simulationVersion << "\n";
    for (const RecordedEvent& e : events)
        out << e.frame << ' ' << PhaseName(e.event.phase) << ' ' << FloatText(e.event.position.x) << ' '
            << FloatText(e.event.position.y) << '\n';
    // Taking the larger value keeps the rule FromText checks, that the end is never before the
    // last event, even for a recording whose endFrame was not set.
    out << "end " << std::max(endFrame, events.empty() ? int64_t{0} : events.back().frame) << '\n';
    return out.str();
}

bool Recording::FromText(const std::string& text, Recording& out, std::string& error) {
    int lineNo = 0;
    auto fail = [&](const std::string& what) {
        error = "line " + std::to_string(lineNo) + ": " + what;
        return false;
    };
    // Every line ends with a line end ("\r\n" too): a last line without one was cut off.
    size_t at = 0;
    std::string_view line;
    bool cutOff = false;
    auto nextLine = [&]() {
        if (at >= text.size()) return false;
        ++lineNo;
        const size_t end = text.find('\n', at);
        cutOff = end == std::string::npos;
        line = std::string_view(text).substr(at, (cutOff ? text.size() : end) - at);
        at = cutOff ? text.size() : end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        return true;
    };
    auto wholeLine = [&]() -> std::vector<std::string_view> {
        if (!nextLine()) {
            ++lineNo;
            return {};
        }
        // A header line without its line end gives no words and so fails its check, since "seed
        // 12" may be what is left of "seed 123".
        if (cutOff) return {};
        return Words(line);
    };
    const std::string cutOffText = "the recording is cut off";
    // Filled apart from `out`, which stays unchanged unless the whole text is accepted.
    Recording r;
    int format = 0;
    std::vector<std::string_view> w = wholeLine();
    if (w.size() != 2 || w[0] != kHeaderWord || !WholeNumber(w[1], format) || format < 1 || format > kFormat)
        return fail("expected \"" + std::string(kHeaderWord) + " " + std::to_string(kFormat) + "\"");
    w = wholeLine();
    if (w.size() != 2 || w[0] != "seed" || !WholeNumber(w[1], r.seed)) return fail("expected \"seed N\"");
    w = wholeLine();
    // An empty fingerprint leaves only one word on this line, so such a recording is refused.
    if (w.size() != 2 || w[0] != "scenes") return fail("expected \"scenes FINGERPRINT\"");
    r.sceneFingerprint = std::string(w[1]);
    r.simulationVersion = 1;
    if (format >= 3) {
        w = wholeLine();
        if (w.size() != 2 || w[0] != "simulation" || !WholeNumber(w[1], r.simulationVersion) || r.simulationVersion < 1)
            return fail("expected \"simulation V\" with V a whole number from 1");
    }
    int64_t lastFrame = 0;
    bool ended = false;
    while (nextLine()) {
        // Tested before parsing, because a shortened last line can still look valid: "7 drag 100
        // 20" may have been "7 drag 100 200".
        if (cutOff) return fail(cutOffText + " (its last line has no line end)");
        w = Words(line);
        // Blank lines are passed over before the check for an ended recording, so they may also
        // follow the end line.
        if (w.empty()) continue;
        if (ended) return fail("nothing may follow the end line");
        // In format 1 an "end" line is not known and falls through to the event check, which
        // refuses it.
        if (format >= 2 && w.size() == 2 && w[0] == "end") {
            if (!WholeNumber(w[1], r.endFrame) || r.endFrame < lastFrame)
                return fail("expected \"end F\" with F the last frame, at least the last event's");
            ended = true;
            continue;
        }
        RecordedEvent e;
        if (w.size() != 4 || !WholeNumber(w[0], e.frame) || !ParsePhase(std::string(w[1]), e.event.phase))
            return fail("expected \"FRAME down|drag|up X Y\"");
        if (!Coordinate(w[2], e.event.position.x) || !Coordinate(w[3], e.event.position.y))
            return fail("the position is not two numbers");
        // Equal numbers are allowed, as one frame can apply several events. Feed relies on this
        // order, because it only ever walks forward.
        if (e.frame < lastFrame || e.frame < 1) return fail("frame numbers must start at 1 and never go back");
        lastFrame = e.frame;
        r.events.push_back(e);
    }
    if (format >= 2 && !ended) {
        // Moves past the last line read, to where the end line was expected.
        ++lineNo;
        return fail(cutOffText + " (the end line is missing)");
    }
    if (format < 2) r.endFrame = lastFrame;
    out = std::move(r);
    return true;
}

InputRecorder::InputRecorder(uint64_t seed, std::string sceneFingerprint) {
    recording_.seed = seed;
    recording_.sceneFingerprint = std::move(sceneFingerprint);
}

bool InputRecorder::Open(const std::string& path, std::string& error) {
    // Not truncated yet: a run that never gets to Save leaves an earlier recording as it was.
    file_ = platform::OpenForAppend(path, platform::Links::Follow, error);
    if (!file_.valid()) {
        error = "cannot write the recording (" + error + ")";
        return false;
    }
    path_ = path;
    return true;
}

void InputRecorder::Capture(platform::World& world) {
    if (world.frameCount() == lastFrame_) return;  // no frame ran (a paused window)
    lastFrame_ = world.frameCount();
    // Advances on frames without events too, so a quiet stretch at the end of a run is replayed in
    // full.
    recording_.endFrame = lastFrame_;
    for (const platform::PointerEvent& e : world.input().frameEvents())
        recording_.events.push_back({world.frameCount(), e});
}

bool InputRecorder::Save(std::string& error) {
    if (!file_.valid()) {
        error = "the recording has no file to go to";
        return false;
    }
    // Earlier contents are dropped only here, and the rewind makes the new text start at the first
    // byte.
    if (::ftruncate(file_.get(), 0) != 0 || ::lseek(file_.get(), 0, SEEK_SET) != 0) {
        error = "cannot write the recording " + path_ + ": " + std::strerror(errno);
        return false;
    }
    if (!platform::WriteAll(file_, recording_.ToText(), path_, error)) return false;
    // A write can succeed and the data still fail to reach the disk; the flush reports that before
    // Save returns true.
    if (::fsync(file_.get()) != 0) {
        error = "cannot flush the recording " + path_ + ": " + std::strerror(errno);
        return false;
    }
    file_.Close();
    return true;
}

bool InputReplayer::Load(const std::string& path, const std::string& sceneFingerprint, std::string& error) {
    damaged_ = false;
    std::string text;
    platform::FileProblem problem;
    // The player names this file; a link to it is fine, a FIFO or device is not (it may never end).
    if (!platform::ReadRegularFile(path, kMaxRecordingBytes, platform::Links::Follow, text, problem)) {
        error = "cannot read the recording (" + problem.message + ")";
        return false;
    }
    Recording r;
    std::string parseError;
    if (!Recording::FromText(text, r, parseError)) {
        damaged_ = true;
        error = path + " is not a recording (" + parseError + ")";
        return false;
    }
    if (r.sceneFingerprint != sceneFingerprint) {
        error = "the recording " + path + " was made with other scene data (fingerprint " + r.sceneFingerprint +
                ", these scenes have " + sceneFingerprint + "), so it cannot be replayed";
        return false;
    }
    if (r.simulationVersion != kSimulationVersion) {
        error = "the recording " + path + " was made with simulation version " + std::to_string(r.simulationVersion) +
                " and this game plays version " + std::to_string(kSimulationVersion) +
                " (the same pointer events play out differently), so it cannot be replayed";
        return false;
    }
    // Reached only after all the checks, so a refused file leaves the earlier recording and its
    // position in place.
    recording_ = std::move(r);
    next_ = 0;
    return true;
}

void InputReplayer::Feed(platform::World& world) {
    const int64_t frame = world.frameCount() + 1;  // the frame the next Step runs
    // With frameCount 41 the coming frame is 42: of events at 40, 42, 42 and 43, the first is
    // skipped unqueued, the next two are queued, and next_ stops at the last. Late events are
    // dropped, not applied in the wrong frame.
    while (next_ < recording_.events.size() && recording_.events[next_].frame <= frame) {
        if (recording_.events[next_].frame == frame) world.input().Queue(recording_.events[next_].event);
        ++next_;
    }
}

}  // namespace bot
