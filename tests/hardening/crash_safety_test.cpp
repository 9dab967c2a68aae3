// Saving survives being killed at any moment: a child process saves alternating states in a loop
// through the real save file store and is killed with SIGKILL at random moments; after every kill
// the save and its backup must both read, the save holding the newest state that finished or the
// one being written, the backup the state before it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <random>
#include <thread>

#include "core/save/SaveFileStore.h"
#include "support/support.h"

namespace {

// The state of save number n: sizes and values differ between odd and even saves, so a file mixed
// from two saves cannot pass for either.
GameData StateFor(int32_t n) {
    GameData d;
    d.money = 10.0f * static_cast<float>(n);
    d.recipData.emplace();
    const int32_t recipes = n % 2 == 0 ? 3 : 8;
    for (int32_t id = 0; id < recipes; ++id) d.recipData->push_back({id, (id + n) % 2 == 0, n % 3 == 0});
    d.ingredientData.emplace();
    for (int32_t t = 0; t < 7; ++t) d.ingredientData->push_back({static_cast<IngredientType>(t), n + t});
    d.customerManagerData = CustomerManagerData{n % 2 == 1, n % 4 == 1};
    d.gameplayManagerData = GameplayManagerData{n, 1 + n / 10, n * 7};
    return d;
}

// The number of the save a file holds, or nullopt when it is unreadable or holds no state of ours.
std::optional<int32_t> SaveNumber(const std::filesystem::path& file) {
    auto bytes = save::ReadWholeFile(file, save::SaveFileStore::kMaxFileBytes);
    if (!bytes.ok()) return std::nullopt;
    auto decoded = save::SaveCodec().Decode(bytes.value());
    if (!decoded.ok() || !decoded->data.gameplayManagerData) return std::nullopt;
    const int32_t n = decoded->data.gameplayManagerData->currentDay;
    if (!(decoded->data == StateFor(n))) return std::nullopt;
    return n;
}

[[noreturn]] void SaveForever(const std::filesystem::path& file, int32_t next) {
    platform::Log::SetSink([](platform::LogLevel, const std::string&) {});
    save::SaveFileStore store(file);
    for (;; ++next) {
        if (!store.Save(StateFor(next)).ok()) ::_exit(3);
    }
}

TEST(CrashSafety, ASaveKilledAtAnyMomentLeavesTheOldOrTheNewStateInBothFiles) {
    testing_support::TempDir dir;
    const std::filesystem::path file = dir.File("loc_gd_v2.dat");
    save::SaveFileStore store(file);
    // Kills land anywhere within a few saves' time, however fast this machine flushes to disk.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(store.Save(StateFor(1)).ok());
    ASSERT_TRUE(store.Save(StateFor(2)).ok());
    const auto perSave = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start) / 2;

    std::mt19937 random(13);
    std::uniform_int_distribution<long> delayMicros(0, 3 * perSave.count() + 500);
    int32_t last = 2;
    int killedMidSave = 0;
    for (int kill = 0; kill < 30; ++kill) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) SaveForever(file, last + 1);
        // Each child first finishes a save of its own, however slow this machine forks and flushes, so
        // every kill lands among the saves and never before the first one.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (SaveNumber(file).value_or(last) <= last && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the saving child stopped by itself: " << status;
        if (std::filesystem::exists(store.tempPath())) ++killedMidSave;

        const std::optional<int32_t> saved = SaveNumber(file), backup = SaveNumber(store.backupPath());
        ASSERT_TRUE(saved) << "after kill " << kill << " the save cannot be read";
        ASSERT_TRUE(backup) << "after kill " << kill << " the backup cannot be read";
        EXPECT_GE(*saved, last) << "after kill " << kill << " the save went back in time";
        EXPECT_TRUE(*backup == *saved - 1 || *backup == *saved)
            << "after kill " << kill << ": save " << *saved << ", backup " << *backup;
        last = *saved;
    }
    // Every child finished a save before its kill, or the kills proved nothing.
    EXPECT_GE(last, 2 + 30) << "a saving child never finished a save";
    std::printf("crash safety: %d saves of about %lld us, %d kills left a temporary file\n", last - 2,
                static_cast<long long>(perSave.count()), killedMidSave);

    testing_support::LogCapture log;
    save::LoadReport report = store.Load();
    EXPECT_EQ(report.status, save::LoadStatus::Loaded) << report.problem;
    ASSERT_TRUE(report.data);
    EXPECT_EQ(*report.data, StateFor(last));
    // A temporary file left by a kill does not stop the next save.
    ASSERT_TRUE(store.Save(StateFor(last + 1)).ok());
    EXPECT_EQ(SaveNumber(file), last + 1);
    EXPECT_EQ(SaveNumber(store.backupPath()), last);
}

}  // namespace
