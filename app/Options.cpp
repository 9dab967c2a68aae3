// Parsing the command line.
#include "app/Options.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace brewline {
namespace {

// strtod stops at the first character it cannot use, so comparing `end` with the end of the text
// refuses "5s". The finite check refuses "inf", "nan" and numbers too big for a double. `out` may
// be changed even when the result is false.
bool ParseDouble(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end == s.c_str() + s.size() && std::isfinite(out);
}

// from_chars skips no leading spaces and takes no plus sign, and no minus sign for an unsigned
// type. A number out of range leaves `out` as it was, while "12x" writes 12 and still returns
// false, so callers must look at the result first.
template <class Int>
bool ParseInt(const std::string& s, Int& out) {
    if (s.empty()) return false;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && ptr == s.data() + s.size();
}

// The text splits at the first 'x', and each half must be a whole number by itself. "540x960"
// passes; "540x960x2" fails because the second half is "960x2", and "x960" fails because its width
// is empty.
bool ValidSize(const std::string& s) {
    const auto x = s.find('x');
    if (x == std::string::npos) return false;
    int w = 0, h = 0;
    return ParseInt(s.substr(0, x), w) && ParseInt(s.substr(x + 1), h) && w > 0 && h > 0 && w <= kMaxScreenshotSide &&
           h <= kMaxScreenshotSide;
}

}  // namespace

// The limits and defaults are plain text here, so a change to kMaxScreenshotSide must be repeated
// by hand in this text; the --size error takes it from the constant.
std::string HelpText() {
    return "Usage: brewline [flags]\n"
           "Brewline: run a drinks counter. Without flags the windowed game starts.\n"
           "\n"
           "  --headless             run without a window at a fixed 1/60 s frame, as fast as the machine allows\n"
           "  --seconds S            headless: stop after S seconds of game time (default without --days: 60)\n"
           "  --days N               stop after N finished days (headless, or in the window)\n"
           "  --bot                  the built-in player plays, through the pointer like a person\n"
           "  --no-guide             no first-day guide in this run (what it taught stays stored)\n"
           "  --bot-mistakes P       with --bot: a share P (0 to 1) of its orders gets a player's mistake, then a remake\n"
           "  --seed N               seed of the random source (a headless run repeats exactly for a seed)\n"
           "  --data-dir DIR         folder of the settings, save file and analytics queue (also BREWLINE_DATA_DIR)\n"
           "  --report FILE          at the end, write a JSON summary of the run to FILE\n"
           "  --screenshot FILE      render without a display and write the last frame to FILE as a PNG\n"
           "  --frames N             with --screenshot: the number of frames to render (default 60)\n"
           "  --size WxH             with --screenshot: the picture size in pixels (default 540x960, at most 4096 a side)\n"
           "  --insets T,R,B,L       simulate a screen's safe-area insets (notch, home bar) in pixels: top, right,\n"
           "                         bottom, left\n"
           "  --dump-save FILE       print the save file FILE as JSON and exit\n"
           "  --record FILE          write every pointer event of the run to FILE\n"
           "  --replay FILE          feed the pointer events recorded in FILE back into the run\n"
           "  --mute                 play no sound (the volumes in the settings stay as they are)\n"
           "  --audio-out FILE       headless: write what the game would have played to FILE (16-bit stereo WAV)\n"
           "  --as-drawn             headless: also do what only shows in a window (the pieces falling in the\n"
           "                         machines, the money decks' tumble, the labels' layout); the play is the same\n"
           "  --help                 print this help and exit\n";
}

// One pass from left to right reads the flags and stops at the first error. Rules between flags
// wait until after the loop, so the order on the command line does not matter to them. On an error
// the options are only partly filled, so the caller must test `error` before using them. When a
// flag with a value is repeated, the last one counts.
ParseResult ParseOptions(const std::vector<std::string>& args) {
    ParseResult r;
    Options& o = r.options;
    bool botMistakesGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        // Takes the next argument as the flag's value and moves `i` onto it, so the loop does not
        // read it again as a flag. `flag` still refers to the earlier argument, which keeps the
        // messages right. Any text that is not empty will do, even one that begins with dashes.
        auto value = [&](std::string& out) -> bool {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                r.error = flag + " needs a value (see --help)";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (flag == "--help" || flag == "-h") {
            o.help = true;
        } else if (flag == "--headless") {
            o.headless = true;
        } else if (flag == "--as-drawn") {
            o.asDrawn = true;
        } else if (flag == "--bot") {
            o.bot = true;
        } else if (flag == "--no-guide") {
            o.noGuide = true;
        } else if (flag == "--bot-mistakes") {
            if (!value(v)) return r;
            double p = -1;
            // Both ends are allowed. A NaN would pass these two comparisons, so ParseDouble has to
            // refuse it first.
            if (!ParseDouble(v, p) || p < 0 || p > 1) {
                r.error = "--bot-mistakes expects a share from 0 to 1, got \"" + v + "\"";
                return r;
            }
            o.botMistakes = static_cast<float>(p);
            // The value cannot show whether the flag was given, since "--bot-mistakes 0" equals
            // the default; the check for --bot below needs to know.
            botMistakesGiven = true;
        } else if (flag == "--seconds") {
            if (!value(v)) return r;
            double s = 0;
            if (!ParseDouble(v, s) || s <= 0) {
                r.error = "--seconds expects a positive number of seconds, got \"" + v + "\"";
                return r;
            }
            o.seconds = s;
        } else if (flag == "--days") {
            if (!value(v)) return r;
            int d = 0;
            if (!ParseInt(v, d) || d <= 0) {
                r.error = "--days expects a positive whole number, got \"" + v + "\"";
                return r;
            }
            o.days = d;
        } else if (flag == "--seed") {
            if (!value(v)) return r;
            // Parsed straight into the 64-bit unsigned field, so its full range and 0 are good,
            // and "-1" is refused.
            if (!ParseInt(v, o.seed)) {
                r.error = "--seed expects a whole number from 0 to 18446744073709551615, got \"" + v + "\"";
                return r;
            }
        } else if (flag == "--frames") {
            if (!value(v)) return r;
            int f = 0;
            if (!ParseInt(v, f) || f <= 0) {
                r.error = "--frames expects a positive whole number, got \"" + v + "\"";
                return r;
            }
            o.frames = f;
        } else if (flag == "--size") {
            if (!value(v)) return r;
            if (!ValidSize(v)) {
                r.error = "--size expects WIDTHxHEIGHT in pixels, like 540x960, each from 1 to " +
                          std::to_string(kMaxScreenshotSide) + ", got \"" + v + "\"";
                return r;
            }
            // Kept as text, but already checked, so later code can split it at the 'x' again.
            o.size = v;
        } else if (flag == "--insets") {
            if (!value(v)) return r;
            platform::Insets insets;
            std::string why;
            if (!platform::ParseInsets(v, insets, why)) {
                r.error = "--insets " + why;
                return r;
            }
            o.insets = insets;
        } else if (flag == "--data-dir") {
            // The flags that take a path write straight into their option. value() refuses an
            // empty argument, so an empty string in the options means that the flag was not given.
            if (!value(o.dataDir)) return r;
        } else if (flag == "--report") {
            if (!value(o.reportFile)) return r;
        } else if (flag == "--dump-save") {
            if (!value(o.dumpSave)) return r;
        } else if (flag == "--screenshot") {
            if (!value(o.screenshot)) return r;
        } else if (flag == "--record") {
            if (!value(o.record)) return r;
        } else if (flag == "--replay") {
            if (!value(o.replay)) return r;
        } else if (flag == "--mute") {
            o.mute = true;
        } else if (flag == "--audio-out") {
            if (!value(o.audioOut)) return r;
        } else {
            r.error = "unknown flag \"" + flag + "\" (see --help)";
            return r;
        }
    }
    // When both flags are given without --screenshot, the message names --frames.
    if ((o.frames || !o.size.empty()) && o.screenshot.empty()) {
        r.error = std::string(o.frames ? "--frames" : "--size") + " only goes with --screenshot FILE";
        return r;
    }
    // This waits for the end of the loop because --size may come after --insets.
    if (o.insets) {
        int w = 540, h = 960;  // the window's size, as the run opens it
        if (!o.size.empty()) {
            const auto x = o.size.find('x');
            // The results can be ignored: ValidSize has accepted this text, so both halves parse.
            ParseInt(o.size.substr(0, x), w);
            ParseInt(o.size.substr(x + 1), h);
        }
        const platform::Insets& in = *o.insets;
        // At least one pixel must remain each way. On 540x960, "500,0,460,0" is refused because
        // top and bottom add up to 960; with 459 at the bottom one row is left and it passes.
        if (in.left + in.right >= w || in.top + in.bottom >= h) {
            r.error = "--insets leave nothing of a " + std::to_string(w) + "x" + std::to_string(h) +
                      " screen (top and bottom must add up to less than its height, left and right to less than its width)";
            return r;
        }
    }
    // --days has no such check, since it also works in the window.
    if (o.seconds && !o.headless) {
        r.error = "--seconds only goes with --headless";
        return r;
    }
    if (!o.audioOut.empty() && !o.headless) {
        r.error = "--audio-out only goes with --headless (the window plays its sound on the audio device)";
        return r;
    }
    if (o.asDrawn && !o.headless) {
        r.error = "--as-drawn only goes with --headless (a window always does it)";
        return r;
    }
    if (!o.record.empty() && !o.replay.empty()) {
        r.error = "--record and --replay cannot be used together";
        return r;
    }
    if (botMistakesGiven && !o.bot) {
        r.error = "--bot-mistakes only goes with --bot";
        return r;
    }
    if (o.bot && !o.replay.empty()) {
        r.error = "--bot and --replay cannot be used together: both would drive the pointer";
        return r;
    }
    return r;
}

}  // namespace brewline
