// Fuzz target of loading a save from disk: any bytes as the save file, with a good backup beside it.
// The load must read the file, or restore the backup and keep the bad file aside byte for byte; it
// never loses the player's progress and never destroys the file it could not read.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/save/SaveCodec.h"
#include "core/save/SaveFileStore.h"
#include "platform/Log.h"

namespace fs = std::filesystem;

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

fs::path g_dir;
std::vector<std::uint8_t> g_backup;

GameData Progress() {
    GameData d;
    d.money = 321.5f;
    d.recipData = std::vector<RecipeData>{{0, true, true}, {1, true, false}, {2, false, false}};
    d.ingredientData = std::vector<IngredientData>{{static_cast<IngredientType>(0), -1}, {static_cast<IngredientType>(1), 4}};
    d.customerManagerData = CustomerManagerData{true, false};
    d.gameplayManagerData = GameplayManagerData{5, 2, 230};
    return d;
}

std::vector<std::uint8_t> Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Write(const fs::path& file, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::Log::SetSink([](platform::LogLevel, const std::string&) {});
    const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    g_dir = base / ("brewline-store-fuzz-" + std::to_string(::getpid()));
    std::atexit([] {  // a run that ends leaves no folder behind (a crash keeps it, to look at)
        std::error_code ec;
        fs::remove_all(g_dir, ec);
    });
    g_backup = save::SaveCodec().Encode(Progress());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::error_code ec;
    fs::remove_all(g_dir, ec);
    fs::create_directories(g_dir);
    save::SaveFileStore store(g_dir / "loc_gd_v2.dat");
    Write(store.savePath(), data, size);
    Write(store.backupPath(), g_backup.data(), g_backup.size());
    const std::vector<std::uint8_t> input(data, data + size);

    const save::LoadReport report = store.Load();
    const save::SaveCodec codec;
    switch (report.status) {
        case save::LoadStatus::Loaded: {
            auto direct = codec.Decode(input);
            Require(direct.ok() && report.data && codec.Encode(*report.data) == codec.Encode(direct->data));
            Require(Bytes(store.savePath()) == input);
            break;
        }
        case save::LoadStatus::RestoredFromBackup:
            Require(!codec.Decode(input).ok());
            Require(report.data && *report.data == Progress());
            // An empty save holds nothing to keep aside; anything else is kept as it was.
            if (size == 0)
                Require(report.movedAside.empty());
            else
                Require(report.movedAside.size() == 1 && Bytes(report.movedAside[0]) == input);
            Require(Bytes(store.savePath()) == g_backup && Bytes(store.backupPath()) == g_backup);
            break;
        default:
            std::abort();  // a good backup was there: no other outcome is right
    }
    return 0;
}
