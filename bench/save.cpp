// Writing and reading the first-launch save (8 recipes, 7 ingredients), whole and by stage.
// The save-format peer times the same work with the runtime's formatter:
//   mono <build>/tests/interop/SavePeer.exe bench 20000
#include <benchmark/benchmark.h>

#include "core/save/GameDataMapping.h"
#include "core/save/SaveCodec.h"
#include "nrbf/Reader.h"
#include "nrbf/Writer.h"

namespace {

GameData FirstLaunch() {
    GameData d;
    d.recipData.emplace();
    for (int32_t id = 0; id < 8; ++id) d.recipData->push_back({id, id < 2, false});
    d.ingredientData.emplace();
    for (int32_t t = 0; t < 7; ++t) d.ingredientData->push_back({static_cast<IngredientType>(t), t == 0 ? -1 : 5});
    d.customerManagerData = CustomerManagerData{};
    d.gameplayManagerData = GameplayManagerData{};
    return d;
}

void WriteFirstLaunch(benchmark::State& state) {
    const GameData data = FirstLaunch();
    const save::SaveCodec codec;
    for (auto _ : state) {
        std::vector<uint8_t> bytes = codec.Encode(data);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * codec.Encode(data).size()));
}
BENCHMARK(WriteFirstLaunch);

void ReadFirstLaunch(benchmark::State& state) {
    const save::SaveCodec codec;
    const std::vector<uint8_t> bytes = codec.Encode(FirstLaunch());
    for (auto _ : state) {
        auto decoded = codec.Decode(bytes);
        if (!decoded.ok()) state.SkipWithError(decoded.error().ToString().c_str());
        benchmark::DoNotOptimize(decoded);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(ReadFirstLaunch);

// The stages: GameData to graph, graph to bytes, bytes to graph, graph to GameData.
void BuildGraph(benchmark::State& state) {
    const GameData data = FirstLaunch();
    const save::SaveClasses classes{save::SaveNames{}};
    for (auto _ : state) benchmark::DoNotOptimize(save::ToGraph(data, classes));
}
BENCHMARK(BuildGraph);

void WriteGraph(benchmark::State& state) {
    const nrbf::Graph graph = save::ToGraph(FirstLaunch());
    for (auto _ : state) benchmark::DoNotOptimize(nrbf::Write(graph));
}
BENCHMARK(WriteGraph);

void ReadGraph(benchmark::State& state) {
    const std::vector<uint8_t> bytes = save::SaveCodec().Encode(FirstLaunch());
    for (auto _ : state) benchmark::DoNotOptimize(nrbf::Read(bytes));
}
BENCHMARK(ReadGraph);

void MapGraph(benchmark::State& state) {
    const auto graph = nrbf::Read(save::SaveCodec().Encode(FirstLaunch()));
    for (auto _ : state) benchmark::DoNotOptimize(save::FromGraph(graph.value()));
}
BENCHMARK(MapGraph);

}  // namespace

BENCHMARK_MAIN();
