// The command line of `brewline`: tools, the headless runner, the windowed game and screenshots.
#include "app/App.h"

#include <iostream>
#include <string>
#include <vector>

#include "app/HeadlessRun.h"
#include "app/Options.h"
#include "app/WindowedRun.h"
#include "core/save/SaveDump.h"

namespace brewline {
namespace {

// Status 2 is the one a bad command line gives; a failed dump gives 1.
int NotAvailable(const std::string& what) {
    std::cerr << "brewline: " << what << " is not available in this build\n";
    return 2;
}

}  // namespace

int RunApp(int argc, char** argv) {
    // With argc 0 there is no program name to skip, so the range stays empty instead of starting
    // past its end.
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    ParseResult parsed = ParseOptions(args);
    if (!parsed.error.empty()) {
        std::cerr << "brewline: " << parsed.error << "\n";
        return 2;
    }
    const Options& o = parsed.options;
    if (o.help) {
        std::cout << HelpText();
        return 0;
    }
    // This comes before any run is chosen, so a dump takes no data folder lock.
    if (!o.dumpSave.empty()) {
        auto status = save::DumpSave(o.dumpSave, std::cout);
        if (!status.ok()) {
            std::cerr << "brewline: " << status.error().ToString() << "\n";
            return 1;
        }
        return 0;
    }
    // ParseOptions lets this pair through; without the check the headless run would start and
    // write no picture.
    if (!o.screenshot.empty() && o.headless) {
        std::cerr << "brewline: --screenshot renders a picture, so it cannot go with --headless\n";
        return 2;
    }
    if (o.headless) return RunHeadless(o);
    // A screenshot goes through the windowed run too.
    if (!HasWindow()) return NotAvailable(o.screenshot.empty() ? "the windowed game (run with --headless)" : "--screenshot");
    return RunWindowedGame(o);
}

}  // namespace brewline
