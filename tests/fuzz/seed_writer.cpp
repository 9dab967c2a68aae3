// Writes the seed corpus of the save fuzz target: real saves made by the game's own writer, in the
// shapes a player's file takes (first start, a game in progress, records not set, long lists) and
// with the writer's compact forms switched off, so every record kind the writer knows is present.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/save/GameDataMapping.h"
#include "core/save/SaveCodec.h"
#include "nrbf/Writer.h"
#include "support/save_samples.h"

namespace {

GameData FirstStart() { return save_samples::FirstLaunch(); }

GameData InProgress() {
    GameData d = FirstStart();
    d.money = 1234.5f;
    for (auto& r : *d.recipData) {
        r.isUnlocked = r.recipeID < 6;
        r.ReciepTutorialFinished = r.recipeID < 5;
    }
    (*d.ingredientData)[2].ingredientAmount = 0;
    d.customerManagerData = CustomerManagerData{true, true};
    d.gameplayManagerData = GameplayManagerData{12, 4, 980};
    return d;
}

GameData LongLists(int count) {
    GameData d = InProgress();
    d.recipData->clear();
    d.ingredientData->clear();
    for (int32_t i = 0; i < count; ++i) {
        d.recipData->push_back({i, i % 2 == 0, i % 3 == 0});
        d.ingredientData->push_back({static_cast<IngredientType>(i % 7), i});
    }
    return d;
}

bool WriteFile(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);

    GameData nothingSet;
    GameData emptyLists = FirstStart();
    emptyLists.recipData->clear();
    emptyLists.ingredientData->clear();
    const std::vector<std::pair<std::string, GameData>> states = {
        {"first_start", FirstStart()},     {"in_progress", InProgress()}, {"nothing_set", nothingSet},
        {"empty_lists", emptyLists},       {"lists_of_5", LongLists(5)},  {"null_run_over_256", LongLists(513)},
    };
    nrbf::WriteOptions plain;
    plain.reuseMetadata = false;
    plain.compressNullRuns = false;
    const save::SaveCodec codec;
    for (const auto& [name, data] : states) {
        bool ok = WriteFile(dir / (name + ".dat"), codec.Encode(data));
        // The long list only compressed: uncompressed it is too big to be a useful seed.
        if (data.recipData && data.recipData->size() < 100) {
            auto uncompressed = nrbf::Write(save::ToGraph(data), plain);
            ok = ok && uncompressed.ok() && WriteFile(dir / (name + "_plain.dat"), uncompressed.value());
        }
        if (!ok) {
            std::fprintf(stderr, "seed_writer: cannot write the seed %s in %s\n", name.c_str(), dir.c_str());
            return 1;
        }
    }
    return 0;
}
