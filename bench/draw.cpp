// One busy frame of play drawn again and again at 540x960: processor time (every thread of the
// process, the software rasteriser's included) and real time per frame, the driver's work finished.
// The frame is fixed by a seed and a frame number: the built-in player plays from a new game at the
// fixed 1/60 s step up to it, where all three queue lines are long and beans lie in the hopper.
//
// Usage: bench_draw [--shot FILE] [--find] [--frame N] [--window] [Google Benchmark flags]
//        bench_draw --diff A.png B.png
//   --shot FILE  also writes the busy frame as a PNG (to compare pictures between builds)
//   --window     draws into a window on the display (say a virtual X server) instead of offscreen,
//                so that the real time includes handing each frame to the display
//   --frame N    draws frame N instead of the busy frame, whatever it shows (a picture of any moment of
//                play, say pieces mid-pour, to compare between builds)
//   --find       plays on until the first busy frame and prints its number (after a change of play)
//   --diff       prints the share of pixels that differ between two pictures of one size: at all, and
//                by more than 8 of 255 in a channel (what an eye might notice)
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>
#include <stb_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "bot/RunInputs.h"
#include "customers/CustomerManager.h"
#include "machines/CoffeeMachine.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/sdl/Renderer.h"
#include "platform/sdl/Window.h"
#include "platform/sdl/WindowLoop.h"
#include "scenes/PlayScene.h"

namespace {

constexpr uint64_t kSeed = 1;
constexpr int64_t kBusyFrame = 70275;  // found with --find
constexpr int kWidth = 540, kHeight = 960;

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double WallSeconds() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// All three queue lines open with a queue of three or more each (the player serves too quickly for
// a line's five waiting places ever to fill), and pieces in the coffee machine's hopper.
bool IsBusy(platform::World& world) {
    constexpr int kQueue = 3;
    auto* customers = world.FindObjectOfType<CustomerManager>();
    auto* coffee = world.FindObjectOfType<CoffeeMachine>();
    if (!customers || !coffee || coffee->coffeePeacesCount <= 0) return false;
    int busy = 0;
    for (const auto& route : customers->customerRoutes)
        if (route->unlocked && route->CanWaitSpotCount() - route->FreeCanWaitSpotCount() >= kQueue) ++busy;
    return busy >= 3;
}

// The game played up to the busy frame, with a window and the renderer to draw it.
struct BusyScene {
    // A folder of its own per process, so that runs side by side do not share a save file.
    std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("brewline-bench-draw-" + std::to_string(getpid()));
    bot::RunInputs inputs;
    std::unique_ptr<platform::World> world;
    platform::sdl::Window window;
    platform::sdl::GameRenderer renderer;
    std::string error;

    // Plays to `frame` (or, with frame 0, to the first busy frame); false with `error` on failure,
    // and when that frame is not busy unless `anyFrame`.
    bool Prepare(int64_t frame, bool anyFrame, bool windowed) {
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(data);
        bot::RunInputOptions in;
        in.bot = true;
        in.seed = kSeed;
        in.scenesDir = DefaultScenesDir();
        if (!inputs.Open(in, error)) return false;
        platform::sdl::WindowOptions wo;
        wo.width = kWidth;
        wo.height = kHeight;
        wo.offscreen = !windowed;
        if (!window.Open(wo, error)) return false;
        if (!renderer.Init(BREWLINE_FONT_FILE, error)) return false;
        world = std::make_unique<platform::World>(kSeed, data.string());
        world->screen().Resize(kWidth, kHeight);
        RegisterGameScenes(*world, DefaultScenesDir());
        world->LoadScene(0);
        const int64_t limit = frame ? frame : 60 * 60 * 60 * 3;
        while (world->frameCount() < limit && !world->quitRequested()) {
            inputs.BeforeFrame(*world);
            world->Step(1.f / 60.f);
            inputs.AfterFrame(*world);
            if (!frame && IsBusy(*world)) return true;
        }
        if (!anyFrame && !IsBusy(*world)) {
            error = "frame " + std::to_string(world->frameCount()) +
                    " is not busy (three long lines, beans in the hopper): find the new one with --find";
            return false;
        }
        return true;
    }

    // One frame as the window draws it (straight into its back buffer), waiting until the driver has
    // finished it; `pixels` takes the picture before the swap.
    void DrawOnce(std::vector<uint8_t>* pixels = nullptr) {
        renderer.DrawInto(0, kWidth, kHeight, 0, 0);
        renderer.Draw(*world, kWidth, kHeight);
        if (pixels) *pixels = renderer.ReadPixels(kWidth, kHeight);
        renderer.Present(kWidth, kHeight);
        window.Present();
        glFinish();
    }

    ~BusyScene() {
        if (world) world->Quit();
        std::filesystem::remove_all(data);
    }
};

BusyScene* scene = nullptr;

void BM_BusyFrame(benchmark::State& state) {
    for (int i = 0; i < 5; ++i) scene->DrawOnce();  // shaders compiled, buffers sized
    double cpu = 0, wall = 0;
    for (auto _ : state) {
        const double c0 = CpuSeconds(), w0 = WallSeconds();
        scene->DrawOnce();
        cpu += CpuSeconds() - c0;
        wall += WallSeconds() - w0;
    }
    const double n = static_cast<double>(state.iterations());
    const platform::sdl::RenderStats& s = scene->renderer.stats();
    state.counters["cpu_ms_per_frame"] = cpu * 1e3 / n;
    state.counters["real_ms_per_frame"] = wall * 1e3 / n;
    state.counters["draw_calls"] = s.drawCalls;
    state.counters["meshes"] = s.meshes;
    state.counters["triangles"] = s.triangles;
    // The driver's name, without the commas that would split the CSV line scripts/bench reads.
    std::string renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    std::replace(renderer.begin(), renderer.end(), ',', ';');
    state.SetLabel(renderer);
}
BENCHMARK(BM_BusyFrame)->Unit(benchmark::kMillisecond)->Iterations(200)->UseRealTime();

int Diff(const char* a, const char* b) {
    int wa = 0, ha = 0, wb = 0, hb = 0, n = 0;
    unsigned char* pa = stbi_load(a, &wa, &ha, &n, 3);
    unsigned char* pb = stbi_load(b, &wb, &hb, &n, 3);
    int code = 0;
    if (!pa || !pb || wa != wb || ha != hb) {
        std::fprintf(stderr, "bench_draw: %s and %s are not two readable pictures of one size\n", a, b);
        code = 1;
    } else {
        long any = 0, visible = 0;
        const long pixels = static_cast<long>(wa) * ha;
        for (long i = 0; i < pixels; ++i) {
            int d = 0;
            for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(pa[i * 3 + c] - pb[i * 3 + c]));
            any += d > 0;
            visible += d > 8;
        }
        std::printf("pixels differing: %.3f %% at all, %.3f %% by more than 8/255\n", 100.0 * any / pixels,
                    100.0 * visible / pixels);
    }
    stbi_image_free(pa);
    stbi_image_free(pb);
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--diff") == 0) return Diff(argv[2], argv[3]);
    platform::Log::SetSink([](platform::LogLevel, const std::string&) {});
    std::string shot;
    bool find = false;
    int64_t frame = kBusyFrame;
    bool anyFrame = false;
    bool windowed = false;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--shot") == 0 && i + 1 < argc)
            shot = argv[++i];
        else if (std::strcmp(argv[i], "--find") == 0)
            find = true;
        else if (std::strcmp(argv[i], "--window") == 0)
            windowed = true;
        else if (std::strcmp(argv[i], "--frame") == 0 && i + 1 < argc) {
            frame = std::strtoll(argv[++i], nullptr, 10);
            anyFrame = true;
            if (frame <= 0) {
                std::fprintf(stderr, "bench_draw: --frame needs a frame number above 0, not %s\n", argv[i]);
                return 2;
            }
        }
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    BusyScene busy;
    if (!busy.Prepare(find ? 0 : frame, anyFrame, windowed)) {
        std::fprintf(stderr, "bench_draw: %s\n", busy.error.c_str());
        return 1;
    }
    if (find) {
        std::printf("first busy frame for seed %llu: %lld\n", static_cast<unsigned long long>(kSeed),
                    static_cast<long long>(busy.world->frameCount()));
        return 0;
    }
    if (!shot.empty()) {
        std::vector<uint8_t> pixels;
        busy.DrawOnce(&pixels);
        if (!platform::sdl::WritePng(shot, pixels, kWidth, kHeight)) {
            std::fprintf(stderr, "bench_draw: cannot write %s\n", shot.c_str());
            return 1;
        }
    }
    scene = &busy;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
