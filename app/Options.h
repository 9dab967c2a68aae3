// The command line of `brewline`: every flag, its parsing and the --help text.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Screen.h"

namespace brewline {

/// The largest side of a screenshot, in pixels (a bigger picture is more memory than a renderer gives).
inline constexpr int kMaxScreenshotSide = 4096;

struct Options {
    bool help = false;
    bool headless = false;
    std::optional<double> seconds;  // headless: stop after this much game time
    std::optional<int> days;        // headless: stop after this many finished days
    uint64_t seed = 1;
    std::string dataDir;            // empty: $BREWLINE_DATA_DIR or the desktop default
    std::string reportFile;
    std::string dumpSave;
    // Flags of features that later builds fill in.
    bool bot = false;
    bool noGuide = false;  // the first-day guide stays off for this run
    float botMistakes = 0;          // with --bot: the share of orders the bot gets wrong, 0 to 1
    std::string screenshot;
    std::optional<int> frames;
    std::string size;
    std::string record;
    std::string replay;
    bool mute = false;
    std::string audioOut;  // headless: write what the mixer plays to this WAV file
    bool asDrawn = false;  // headless: do the work of a drawn run (what only shows) though nothing draws
    /// Safe-area insets to simulate (a notch, a home bar), in window pixels.
    std::optional<platform::Insets> insets;
};

struct ParseResult {
    Options options;
    std::string error;  // empty when the command line is good
};

ParseResult ParseOptions(const std::vector<std::string>& args);
std::string HelpText();

}  // namespace brewline
