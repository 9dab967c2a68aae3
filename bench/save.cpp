// Writing and reading the first-launch save (8 recipes, 7 ingredients), the game's straight way
// and the general way through the object graph, whole and by stage.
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

// The whole save and load: GameData to bytes, bytes to GameData, and both in a row (as the
// peer's round trip does), through `encode` and `decode`.
template <class Encode>
void Write(benchmark::State& state, Encode encode) {
    const GameData data = FirstLaunch();
    std::size_t size = 0;
    for (auto _ : state) {
        std::vector<uint8_t> bytes = encode(data);
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}

template <class Decode>
void Read(benchmark::State& state, const std::vector<uint8_t>& bytes, Decode decode) {
    for (auto _ : state) {
        auto decoded = decode(bytes);
        if (!decoded.ok()) state.SkipWithError(decoded.error().ToString().c_str());
        benchmark::DoNotOptimize(decoded);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

template <class Encode, class Decode>
void RoundTrip(benchmark::State& state, Encode encode, Decode decode) {
    const GameData data = FirstLaunch();
    for (auto _ : state) {
        auto decoded = decode(encode(data));
        if (!decoded.ok() || !(decoded->data == data)) state.SkipWithError("the round trip changed the data");
        benchmark::DoNotOptimize(decoded);
    }
}

const save::SaveCodec& Codec() {
    static const save::SaveCodec codec;
    return codec;
}
std::vector<uint8_t> Straight(const GameData& d) { return Codec().Encode(d); }
std::vector<uint8_t> ThroughGraph(const GameData& d) { return Codec().EncodeThroughGraph(d); }
auto StraightRead(const std::vector<uint8_t>& b) { return Codec().Decode(b); }
auto GraphRead(const std::vector<uint8_t>& b) { return Codec().DecodeThroughGraph(b); }

void WriteFirstLaunch(benchmark::State& state) { Write(state, Straight); }
void ReadFirstLaunch(benchmark::State& state) { Read(state, Straight(FirstLaunch()), StraightRead); }
void RoundTripFirstLaunch(benchmark::State& state) { RoundTrip(state, Straight, StraightRead); }
BENCHMARK(WriteFirstLaunch);
BENCHMARK(ReadFirstLaunch);
BENCHMARK(RoundTripFirstLaunch);

void WriteFirstLaunchThroughGraph(benchmark::State& state) { Write(state, ThroughGraph); }
void ReadFirstLaunchThroughGraph(benchmark::State& state) { Read(state, Straight(FirstLaunch()), GraphRead); }
void RoundTripFirstLaunchThroughGraph(benchmark::State& state) { RoundTrip(state, ThroughGraph, GraphRead); }
BENCHMARK(WriteFirstLaunchThroughGraph);
BENCHMARK(ReadFirstLaunchThroughGraph);
BENCHMARK(RoundTripFirstLaunchThroughGraph);

// The stages of the general way: GameData to graph, graph to bytes, bytes to graph, graph to GameData.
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
    const std::vector<uint8_t> bytes = Straight(FirstLaunch());
    for (auto _ : state) benchmark::DoNotOptimize(nrbf::Read(bytes));
}
BENCHMARK(ReadGraph);

void MapGraph(benchmark::State& state) {
    const auto graph = nrbf::Read(Straight(FirstLaunch()));
    for (auto _ : state) benchmark::DoNotOptimize(save::FromGraph(graph.value()));
}
BENCHMARK(MapGraph);

}  // namespace

BENCHMARK_MAIN();
