// Fuzz target of the settings file: any bytes are written as the settings file and loaded. A file
// that is accepted must survive the next change (written, then loaded again without complaint); a
// file that is refused must be moved aside, never left in place.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Log.h"
#include "platform/Settings.h"

namespace fs = std::filesystem;

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

fs::path g_dir;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::Log::SetSink([](platform::LogLevel, const std::string&) {});
    const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    g_dir = base / ("brewline-settings-fuzz-" + std::to_string(::getpid()));
    std::atexit([] {  // a run that ends leaves no folder behind (a crash keeps it, to look at)
        std::error_code ec;
        fs::remove_all(g_dir, ec);
    });
    fs::create_directories(g_dir);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::error_code ec;
    fs::remove_all(g_dir, ec);
    fs::create_directories(g_dir);
    const std::string file = (g_dir / "settings.json").string();
    {
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }

    platform::Settings settings(file);
    if (!settings.movedAsideTo().empty()) {
        Require(!fs::exists(file) && fs::exists(settings.movedAsideTo()));
        return 0;
    }
    // Accepted: every value it holds is written back on the next change and read again as is.
    const std::string before = settings.GetString("key", "absent");
    const int beforeInt = settings.GetInt("key", -12345);
    settings.SetInt("fuzz_probe", 7);
    Require(settings.lastWriteOk());
    platform::Settings again(file);
    Require(again.movedAsideTo().empty());
    Require(again.GetInt("fuzz_probe") == 7);
    Require(again.GetString("key", "absent") == before && again.GetInt("key", -12345) == beforeInt);
    return 0;
}
