// Running the game's executable from a test: its exit, its output, and how much memory it took.
#pragma once
#include <string>
#include <vector>

namespace hardening {

struct Run {
    int exitCode = -1;      // -1 when it did not exit by itself
    int signal = 0;         // the signal that ended it, if one did
    std::string out, err;   // what it printed
    long peakRssKb = 0;     // the child's peak resident memory
    /// Resident memory sampled about every 100 ms, with the number of "Day started" lines by then.
    struct Sample {
        int daysStarted = 0;
        long rssKb = 0;
    };
    std::vector<Sample> samples;
};

struct RunOptions {
    std::vector<std::string> env;  // "NAME=value", replacing a variable of that name
    double stopAfterSeconds = 0;   // > 0: SIGTERM (a clean quit) after this much wall time
    double killAfterSeconds = 0;   // > 0: SIGKILL after this much wall time (a run that hangs)
};

/// Runs BREWLINE_BINARY with `args` (no shell), with BREWLINE_DATA_DIR unset.
Run RunBrewline(const std::vector<std::string>& args, const RunOptions& options = {});

/// The whole content of a file ("" when it cannot be read).
std::string Slurp(const std::string& file);

/// The log lines of a run that are errors or sanitizer reports.
std::vector<std::string> ErrorLines(const std::string& log);

}  // namespace hardening
