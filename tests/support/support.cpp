// Test helpers.
#include "support/support.h"

#include <unistd.h>

#include <filesystem>
#include <random>
#include <sstream>

namespace testing_support {

LogCapture::LogCapture() : previousDebug_(platform::Log::DebugEnabled()) {
    previous_ = platform::Log::SetSink(
        [this](platform::LogLevel level, const std::string& text) { lines_.push_back({level, text}); });
    platform::Log::SetDebugEnabled(true);
}

LogCapture::~LogCapture() {
    platform::Log::SetSink(std::move(previous_));
    platform::Log::SetDebugEnabled(previousDebug_);
}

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

TempDir::TempDir() {
    std::random_device rd;
    auto base = std::filesystem::temp_directory_path();
    for (;;) {
        auto candidate = base / ("brewline-test-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
        std::error_code ec;
        if (std::filesystem::create_directory(candidate, ec)) {
            path_ = candidate.string();
            return;
        }
    }
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

void StepFrames(platform::World& world, int frames, float dt) {
    for (int i = 0; i < frames; ++i) world.Step(dt);
}

void StepSeconds(platform::World& world, double seconds, float dt) {
    const double end = world.time() + seconds - 1e-9;
    while (world.time() < end) world.Step(dt);
}

}  // namespace testing_support
