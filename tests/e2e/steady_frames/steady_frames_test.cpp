// Steady playing frames (no task starts, nothing is made, no object changes activity) take nothing
// from the heap. This executable replaces operator new to count every allocation made while the
// world steps; the built-in player plays (its own work, outside the world's step, is not counted).
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>

#include "bot/RunInputs.h"
#include "platform/Task.h"
#include "platform/World.h"
#include "scenes/PlayScene.h"
#include "support/support.h"

namespace {
bool g_counting = false;
long g_news = 0;

void* Allocate(std::size_t n) {
    if (g_counting) ++g_news;
    return std::malloc(n ? n : 1);
}
void* AllocateOrThrow(std::size_t n) {
    void* p = Allocate(n);
    if (!p) throw std::bad_alloc();
    return p;
}
void* AllocateAligned(std::size_t n, std::align_val_t a) {
    if (g_counting) ++g_news;
    const std::size_t align = static_cast<std::size_t>(a);
    void* p = std::aligned_alloc(align, (n + align - 1) / align * align);
    if (!p) throw std::bad_alloc();
    return p;
}
}  // namespace

void* operator new(std::size_t n) { return AllocateOrThrow(n); }
void* operator new[](std::size_t n) { return AllocateOrThrow(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
void* operator new(std::size_t n, std::align_val_t a) { return AllocateAligned(n, a); }
void* operator new[](std::size_t n, std::align_val_t a) { return AllocateAligned(n, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

// Two minutes of a first day after the scenes have loaded. A few steady frames still allocate
// where something is used for the first time (a pooled cup's first frame, a particle list or a
// lookup growing to a new size) or the first-day guide stores a learnt gesture: at most one in
// fifty. Any allocation made every frame or on every pointer move shows as nearly all of them.
TEST(SteadyFrames, AllocateNothingButForFirstUses) {
    testing_support::TempDir data;
    bot::RunInputs inputs;
    bot::RunInputOptions in;
    in.bot = true;
    in.seed = 1;
    in.scenesDir = DefaultScenesDir();
    std::string error;
    ASSERT_TRUE(inputs.Open(in, error)) << error;
    platform::World world(1, data.path());
    RegisterGameScenes(world, DefaultScenesDir());
    world.LoadScene(0);
    constexpr float kFrame = 1.f / 60.f;
    constexpr int64_t kWarmUp = 600, kWatched = 7200;
    int steady = 0, allocating = 0;
    std::string first;  // the first few allocating frames, to start looking from
    while (world.frameCount() < kWarmUp + kWatched && !world.quitRequested()) {
        inputs.BeforeFrame(world);
        const uint64_t tasks = platform::StartedTaskCount(), made = world.madeCount(), objects = world.lookupVersion();
        g_news = 0;
        g_counting = true;
        world.Step(kFrame);
        g_counting = false;
        const long news = g_news;
        inputs.AfterFrame(world);
        if (world.frameCount() <= kWarmUp || platform::StartedTaskCount() != tasks || world.madeCount() != made ||
            world.lookupVersion() != objects)
            continue;
        ++steady;
        if (news == 0) continue;
        if (++allocating <= 5) first += " frame " + std::to_string(world.frameCount()) + " (" + std::to_string(news) + ")";
    }
    world.Quit();
    EXPECT_GT(steady, kWatched / 2);  // most playing frames are steady: the check is of real play
    EXPECT_LE(allocating, steady / 50) << allocating << " of " << steady << " steady frames allocate, the first:" << first;
}
