// Test helpers.
#include "support/support.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cctype>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include <gtest/gtest.h>

#include "core/save/SaveFileStore.h"

namespace testing_support {

LogCapture::LogCapture() : previousDebug_(platform::Log::DebugEnabled()) {
    // The sink holds `this`, so the capture must stay at one address while installed. The sink it
    // replaces gets no lines meanwhile, so nested captures must end in reverse order.
    previous_ = platform::Log::SetSink(
        [this](platform::LogLevel level, const std::string& text) { lines_.push_back({level, text}); });
    platform::Log::SetDebugEnabled(true);
}

LogCapture::~LogCapture() {
    platform::Log::SetSink(std::move(previous_));
    platform::Log::SetDebugEnabled(previousDebug_);
}

// An empty `text` is found in every line, so it counts all lines of the level.
int LogCapture::Count(platform::LogLevel level, const std::string& text) const {
    int n = 0;
    for (auto& l : lines_) n += (l.level == level && l.text.find(text) != std::string::npos) ? 1 : 0;
    return n;
}

int LogCapture::Errors() const {
    int n = 0;
    for (auto& l : lines_) n += l.level == platform::LogLevel::Error ? 1 : 0;
    return n;
}

bool LogCapture::Contains(const std::string& text) const {
    for (auto& l : lines_)
        if (l.text.find(text) != std::string::npos) return true;
    return false;
}

std::string LogCapture::Dump() const {
    std::ostringstream out;
    for (auto& l : lines_) out << "[" << platform::ToString(l.level) << "] " << l.text << "\n";
    return out.str();
}

FileSizeLimit::FileSizeLimit(unsigned long bytes) {
    // Past the limit the system sends SIGXFSZ, which would end the test: a failing write is wanted.
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    previous_ = limit.rlim_cur;
    // Only the soft limit changes. The hard limit stays as it was, which lets the destructor raise
    // the soft one again without special rights.
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = previous_;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    // The signal's handler comes back last, once the old limit is in force again.
    std::signal(SIGXFSZ, previousHandler_);
}

TempDir::TempDir() {
    std::random_device rd;
    auto base = std::filesystem::temp_directory_path();
    for (;;) {
        auto candidate = base / ("brewline-test-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
        std::error_code ec;
        // create_directory returns false when the folder already exists, so a name that is taken
        // leads to another draw and the folder kept is one made here.
        if (std::filesystem::create_directory(candidate, ec)) {
            path_ = candidate.string();
            return;
        }
    }
}

TempDir::~TempDir() {
    std::error_code ec;
    // A test may have taken write permission from the folder, which would stop its entries being
    // removed. The error_code overloads report failure without throwing out of the destructor.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

void PrepareSaves(const std::string& folder, std::initializer_list<const char*> damaged) {
    {
        // The inner block destroys this world before the store below writes to the same folder.
        platform::World seed(1, folder);
        seed.settings().SetInt("key_firstLaunch", 1);
    }
    save::SaveFileStore store(folder + "/loc_gd_v2.dat");
    GameData data;
    data.money = 50;
    data.gameplayManagerData = GameplayManagerData{2, 3, 100};
    // Both saves hold the same data, so the current file and its backup can't be told apart by
    // money or day.
    for (int i = 0; i < 2; ++i) EXPECT_TRUE(store.Save(data).ok()) << "save " << i + 1 << " in " << folder;
    // Damage comes after both saves, or they could overwrite it. Truncation leaves only the text
    // written here.
    for (const char* name : damaged)
        std::ofstream(folder + "/" + name, std::ios::binary | std::ios::trunc) << "not a save";
}

void StepFrames(platform::World& world, int frames, float dt) {
    for (int i = 0; i < frames; ++i) world.Step(dt);
}

void StepSeconds(platform::World& world, double seconds, float dt) {
    // The small slack keeps a sum of frame times that rounds just short of the target from costing
    // one more frame. Zero or negative `seconds` steps nothing.
    const double end = world.time() + seconds - 1e-9;
    while (world.time() < end) world.Step(dt);
}

std::string CaseName(std::string_view text) {
    std::string name;
    for (char ch : text) {
        // The cast matters because std::isalnum is undefined for a negative char, as bytes beyond
        // ASCII can be.
        if (std::isalnum(static_cast<unsigned char>(ch)))
            name += ch;
        else if (!name.empty() && name.back() != '_')
            name += '_';
    }
    while (!name.empty() && name.back() == '_') name.pop_back();
    // Text with no letter or digit would leave an empty name, which GoogleTest doesn't accept.
    return name.empty() ? "unnamed" : name;
}

std::string CaseNumber(double value) {
    char text[48];
    // Whole numbers in full (2500000, not 2.5e+06); others to a float's precision.
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        std::snprintf(text, sizeof text, "%.0f", value);
    else
        std::snprintf(text, sizeof text, "%.7g", value);
    // The sign must become a word before CaseName runs, or -2 and 2 would share a name. Dropping
    // the plus turns "1e+33" into "1e33", while 0.00001 prints as "1e-05" and ends as "1eminus05".
    std::string name;
    for (const char* p = text; *p; ++p) {
        if (*p == '-')
            name += "minus";
        else if (*p != '+')
            name += *p;
    }
    return CaseName(name);
}

std::string ShotPath(const std::string& name) {
    std::filesystem::create_directories("screenshots");
    return (std::filesystem::current_path() / "screenshots" / name).string();
}

}  // namespace testing_support
