// Writing, reading and feeding back recorded pointer events.
#include "bot/InputRecording.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace bot {
namespace {

constexpr const char* kHeader = "brewline-replay 1";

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
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return buf;
}

}  // namespace

std::string Recording::ToText() const {
    std::ostringstream out;
    out << kHeader << "\nseed " << seed << "\nscenes " << sceneFingerprint << "\n";
    for (const RecordedEvent& e : events)
        out << e.frame << ' ' << PhaseName(e.event.phase) << ' ' << FloatText(e.event.position.x) << ' '
            << FloatText(e.event.position.y) << '\n';
    return out.str();
}

bool Recording::FromText(const std::string& text, Recording& out, std::string& error) {
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    auto fail = [&](const std::string& what) {
        error = "line " + std::to_string(lineNo) + ": " + what;
        return false;
    };
    Recording r;
    ++lineNo;
    if (!std::getline(in, line) || line != kHeader) return fail("expected \"" + std::string(kHeader) + "\"");
    ++lineNo;
    {
        std::getline(in, line);
        std::istringstream l(line);
        std::string key;
        if (!(l >> key >> r.seed) || key != "seed") return fail("expected \"seed N\"");
    }
    ++lineNo;
    {
        std::getline(in, line);
        std::istringstream l(line);
        std::string key;
        if (!(l >> key >> r.sceneFingerprint) || key != "scenes") return fail("expected \"scenes FINGERPRINT\"");
    }
    int64_t lastFrame = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        if (line.empty()) continue;
        std::istringstream l(line);
        RecordedEvent e;
        std::string phase, xs, ys;
        if (!(l >> e.frame >> phase >> xs >> ys) || !ParsePhase(phase, e.event.phase))
            return fail("expected \"FRAME down|drag|up X Y\"");
        char* endX = nullptr;
        char* endY = nullptr;
        e.event.position.x = std::strtof(xs.c_str(), &endX);
        e.event.position.y = std::strtof(ys.c_str(), &endY);
        if (*endX || *endY) return fail("the position is not two numbers");
        if (e.frame < lastFrame || e.frame < 1) return fail("frame numbers must start at 1 and never go back");
        lastFrame = e.frame;
        r.events.push_back(e);
    }
    out = std::move(r);
    return true;
}

InputRecorder::InputRecorder(uint64_t seed, std::string sceneFingerprint) {
    recording_.seed = seed;
    recording_.sceneFingerprint = std::move(sceneFingerprint);
}

void InputRecorder::Capture(platform::World& world) {
    if (world.frameCount() == lastFrame_) return;  // no frame ran (a paused window)
    lastFrame_ = world.frameCount();
    for (const platform::PointerEvent& e : world.input().frameEvents())
        recording_.events.push_back({world.frameCount(), e});
}

bool InputRecorder::Save(const std::string& path, std::string& error) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << recording_.ToText();
    out.close();
    if (!out) {
        error = "cannot write the recording " + path;
        return false;
    }
    return true;
}

bool InputReplayer::Load(const std::string& path, const std::string& sceneFingerprint, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the recording " + path;
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    Recording r;
    std::string parseError;
    if (!Recording::FromText(text.str(), r, parseError)) {
        error = path + " is not a recording (" + parseError + ")";
        return false;
    }
    if (r.sceneFingerprint != sceneFingerprint) {
        error = "the recording " + path + " was made with other scene data (fingerprint " + r.sceneFingerprint +
                ", these scenes have " + sceneFingerprint + "), so it cannot be replayed";
        return false;
    }
    recording_ = std::move(r);
    next_ = 0;
    return true;
}

void InputReplayer::Feed(platform::World& world) {
    const int64_t frame = world.frameCount() + 1;  // the frame the next Step runs
    while (next_ < recording_.events.size() && recording_.events[next_].frame <= frame) {
        if (recording_.events[next_].frame == frame) world.input().Queue(recording_.events[next_].event);
        ++next_;
    }
}

}  // namespace bot
