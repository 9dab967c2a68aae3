// brewline-balance: simulates days of play with the built-in player and writes the day table
// (balance.csv) and a picture of money, experience and level per day (balance.svg).
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "bot/DaySimulation.h"
#include "platform/Log.h"
#include "scenes/PlayScene.h"
#include "tools/BalanceChart.h"

namespace {

// Turns command-line flags into simulation options, runs the simulation once, and writes its day
// rows out in two forms. Flags and the scene folder are checked before the disk is touched, so a
// mistyped command leaves an earlier report intact. The exit code is 2 for bad usage, 1 for a
// failed or incomplete run and 0 for success or help.
constexpr const char* kUsage =
    "Usage: brewline-balance --days D [--seed S] [--scenes DIR] --out DIR\n"
    "Plays D days (a new game) with the built-in player, headless, and writes DIR/balance.csv (per day:\n"
    "customers, perfect serves, money earned and held, level, experience, lines bought) and DIR/balance.svg.\n"
    "  --scenes DIR   the scene files to play (default: the shipped ones), so a changed price shows\n";

// Closing before the test flushes buffered text, so a write error that only appears at the flush
// still gives false. A failed open also ends up as false, because the stream stays in its failed
// state.
bool WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    bot::SimulationOptions options;
    options.scenesDir = DefaultScenesDir();
    std::string outDir;
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        // A flag given last has no value and falls through to the error branch: "--out" alone ends
        // with exit code 2.
        const bool hasValue = i + 1 < argc;
        if (flag == "--help" || flag == "-h") {
            std::cout << kUsage;
            return 0;
        } else if (flag == "--days" && hasValue) {
            // Text that is not a number becomes 0 here, which the check after the loop rejects.
            options.days = std::atoi(argv[++i]);
        } else if (flag == "--seed" && hasValue) {
            options.seed = std::strtoull(argv[++i], nullptr, 10);
        } else if (flag == "--scenes" && hasValue) {
            options.scenesDir = argv[++i];
        } else if (flag == "--out" && hasValue) {
            outDir = argv[++i];
        } else {
            std::cerr << "brewline-balance: unknown flag or missing value \"" << flag << "\"\n" << kUsage;
            return 2;
        }
    }
    if (options.days <= 0 || outDir.empty()) {
        std::cerr << "brewline-balance: --days (a positive number) and --out are needed\n" << kUsage;
        return 2;
    }
    if (!std::filesystem::exists(std::filesystem::path(options.scenesDir) / "play.json")) {
        std::cerr << "brewline-balance: " << options.scenesDir << " has no play.json\n";
        return 1;
    }
    std::error_code ec;
    const std::filesystem::path out(outDir);
    const std::filesystem::path data = out / "game-data";
    // Only the game-data subfolder is deleted; other files in the output folder stay. A folder
    // that does not exist yet is not an error.
    std::filesystem::remove_all(data, ec);  // every report starts a new game
    std::filesystem::create_directories(data, ec);
    if (ec) {
        std::cerr << "brewline-balance: cannot create " << data.string() << ": " << ec.message() << "\n";
        return 1;
    }
    options.dataDir = data.string();

    // Only problems are worth a line here; the game's story of each serve is not.
    platform::Log::SetSink([](platform::LogLevel level, const std::string& line) {
        if (level == platform::LogLevel::Error) std::cerr << "error: " << line << "\n";
    });
    const bot::SimulationResult result = bot::SimulateDays(options);
    platform::Log::SetSink({});

    balance::ChartInfo info;
    // Replaces the default of 1000 with the run's own figure, so the experience total is drawn
    // with the matching level size.
    info.levelUpXp = result.levelUpXp;
    info.title = std::to_string(options.days) + " days, seed " + std::to_string(options.seed);
    // The picture is attempted only once the table has been written.
    if (!WriteFile(out / "balance.csv", balance::DaysCsv(result.days)) ||
        !WriteFile(out / "balance.svg", balance::DaysSvg(result.days, info))) {
        std::cerr << "brewline-balance: cannot write into " << outDir << "\n";
        return 1;
    }
    std::cout << "Played " << result.days.size() << " days in " << result.frames << " frames; wrote "
              << (out / "balance.csv").string() << " and " << (out / "balance.svg").string() << "\n";
    // Checked after writing, so the days that were played can still be studied when the run counts
    // as failed.
    if (!result.complete) {
        std::cerr << "brewline-balance: a day did not end (the bot could not serve every customer)\n";
        return 1;
    }
    return 0;
}
