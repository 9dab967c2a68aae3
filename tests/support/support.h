// Test helpers: a captured log, a fresh temporary folder, and stepping a world by frames or seconds.
#pragma once
#include <initializer_list>
#include <string>
#include <string_view>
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

/// A full disk, as far as this process can tell: while alive, no file can grow past `bytes` (writes
/// beyond fail with EFBIG, as they fail with ENOSPC on a full disk).
class FileSizeLimit {
public:
    explicit FileSizeLimit(unsigned long bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    unsigned long previous_;
    void (*previousHandler_)(int);
};

/// A returning player's data folder: launched before, two saves of a played game (the first is now
/// the backup), then each file named in `damaged` overwritten with bytes that are no save.
void PrepareSaves(const std::string& folder, std::initializer_list<const char*> damaged);

/// Steps `frames` frames of `dt` seconds.
void StepFrames(platform::World& world, int frames, float dt = 1.f / 60.f);
/// Steps frames of `dt` until at least `seconds` of game time have passed.
void StepSeconds(platform::World& world, double seconds, float dt = 1.f / 60.f);

/// Where a test writes its picture: "screenshots/<name>" under the working folder, made when missing.
std::string ShotPath(const std::string& name);

/// A parameterised case's name made of readable text, so that a case can be picked by name: each
/// run of characters other than letters and digits becomes one underscore ("no layers" -> "no_layers").
std::string CaseName(std::string_view text);
/// A number as part of a case name: -2.5 -> "minus2_5", 2500000 -> "2500000", 1e33 -> "1e33".
std::string CaseNumber(double value);
/// Names each case by its `name` field: INSTANTIATE_TEST_SUITE_P(A, B, Values(...), ByName()).
struct ByName {
    template <class Info>
    std::string operator()(const Info& info) const {
        return CaseName(info.param.name);
    }
};

}  // namespace testing_support
