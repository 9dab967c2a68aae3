// A whole day of the shipped scenes, headless, physics on, played by the built-in player from a new
// game: frames per second, CPU time per game frame and how much faster than real time it runs.
#include <benchmark/benchmark.h>

#include <ctime>
#include <filesystem>
#include <string>

#include "bot/DaySimulation.h"
#include "platform/Log.h"
#include "scenes/PlayScene.h"

namespace {

// Processor time of the whole process, summed over its threads, so only the difference between two
// calls is useful.
double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void BM_BotDay(benchmark::State& state) {
    platform::Log::SetSink([](platform::LogLevel, const std::string&) {});
    const std::filesystem::path data = std::filesystem::temp_directory_path() / "brewline-bench-day";
    int64_t frames = 0;
    double gameSeconds = 0, cpu = 0;
    int customers = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A save left by the previous iteration would stop this one from being a new game; the
        // timer is paused so that the file work is not counted.
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(data);
        state.ResumeTiming();
        const double cpuStart = CpuSeconds();
        bot::SimulationOptions options;
        options.scenesDir = DefaultScenesDir();
        options.dataDir = data.string();
        options.seed = 1;
        options.days = 1;
        const bot::SimulationResult r = bot::SimulateDays(options);
        cpu += CpuSeconds() - cpuStart;
        // This does not leave the loop body: the frames and seconds of the unfinished day are
        // still added below.
        if (!r.complete) state.SkipWithError("the day did not end");
        frames += r.frames;
        gameSeconds += r.gameSeconds;
        // Overwritten rather than summed, so the counter shows the first day of the last iteration
        // that had one.
        if (!r.days.empty()) customers = r.days.front().served;
    }
    std::filesystem::remove_all(data);
    platform::Log::SetSink({});
    // A rate is the total divided by the measured time, which UseRealTime makes wall time: 30000
    // frames in 10 s give 3000.
    state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.counters["game_s_per_s"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
    // Microseconds per frame: 2 CPU seconds over 100000 frames give 20.
    state.counters["cpu_us_per_frame"] = frames ? cpu * 1e6 / static_cast<double>(frames) : 0;
    state.counters["frames_per_day"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
    state.counters["customers"] = customers;
}
BENCHMARK(BM_BotDay)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
