// Test helpers: a captured log, a fresh temporary folder, and stepping a world by frames or seconds.
#pragma once
#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/World.h"

namespace testing_support {

/// Captures every log line (debug included) while alive.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    struct Line {
        platform::LogLevel level;
        std::string text;
    };
    const std::vector<Line>& lines() const { return lines_; }
    /// How many lines of this level contain `text`.
    int Count(platform::LogLevel level, const std::string& text) const;
    int Errors() const;
    bool Contains(const std::string& text) const;
    std::string Dump() const;

private:
    std::vector<Line> lines_;
    platform::Log::Sink previous_;
    bool previousDebug_;
};

/// A fresh folder under the system temporary folder, removed at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

/// Steps `frames` frames of `dt` seconds.
void StepFrames(platform::World& world, int frames, float dt = 1.f / 60.f);
/// Steps frames of `dt` until at least `seconds` of game time have passed.
void StepSeconds(platform::World& world, double seconds, float dt = 1.f / 60.f);

}  // namespace testing_support
