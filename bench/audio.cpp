// Audio benchmarks: synthesising every cue and the music (done once at start-up, goal under 100 ms),
// and mixing one 1/60 s frame with a busy counter's worth of voices.
#include <benchmark/benchmark.h>

#include "platform/Mixer.h"
#include "platform/SoundBank.h"

using namespace platform;

namespace {

void BM_SynthesiseEveryCue(benchmark::State& state) {
    for (auto _ : state)
        for (int i = 0; i < kCueCount; ++i) benchmark::DoNotOptimize(SynthesiseCue(static_cast<Cue>(i)));
}
BENCHMARK(BM_SynthesiseEveryCue)->Unit(benchmark::kMillisecond);

void BM_MixOneFrame(benchmark::State& state) {
    const SoundBank& bank = SoundBank::Get();
    Mixer mixer;
    for (int i = 0; i < state.range(0); ++i) {
        VoiceParams p;
        p.sound = &bank.Sound(static_cast<Cue>(i % kCueCount));
        p.loop = true;
        p.pan = (i % 3) - 1.0f;
        mixer.Start(p);
    }
    int16_t out[800 * 2];
    for (auto _ : state) {
        mixer.Render(out, 800);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_MixOneFrame)->Arg(4)->Arg(24)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
