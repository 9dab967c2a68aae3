// The files of the data folder: no write goes through a link, no read blocks on a FIFO or device,
// the analytics queue stays bounded, and the folder lock keeps a second game off the folder.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/Analytics.h"
#include "platform/DataFolder.h"
#include "platform/SafeFile.h"
#include "platform/Settings.h"
#include "support/support.h"

namespace fs = std::filesystem;
using testing_support::TempDir;

namespace {

std::string Read(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void Write(const std::string& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

bool IsLink(const std::string& file) { return fs::is_symlink(fs::symlink_status(file)); }

// Runs `body` in a child process killed after 10 s, so that a regression that blocks on a FIFO fails
// the test instead of hanging the suite. The child's exit status, or -1 when it was killed.
int InChild(const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::alarm(10);
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

platform::AnalyticsEvent Numbered(int n) { return {static_cast<double>(n), "design", {{"n", int64_t{n}}}}; }

}  // namespace

TEST(DataFiles, NoWriteOrReadGoesThroughALink) {
    TempDir data, outside;
    const std::string victim = outside.File("victim.txt");
    Write(victim, "precious");

    // A link in place of the settings' temporary file: the write replaces the link, not its target.
    fs::create_symlink(victim, data.File("settings.json.tmp"));
    platform::Settings settings(data.File("settings.json"));
    settings.SetInt("k", 3);
    EXPECT_TRUE(settings.lastWriteOk());
    EXPECT_EQ(Read(victim), "precious");
    EXPECT_EQ(platform::Settings(data.File("settings.json")).GetInt("k"), 3);

    // A linked analytics queue: the events go to a new queue file of the folder's own.
    fs::create_symlink(victim, data.File("analytics.jsonl"));
    platform::Analytics analytics(data.File("analytics.jsonl"));
    analytics.Send(Numbered(1));
    EXPECT_EQ(Read(victim), "precious");
    EXPECT_FALSE(IsLink(data.File("analytics.jsonl")));
    EXPECT_NE(Read(data.File("analytics.jsonl")).find("\"n\":1"), std::string::npos);

    // A linked settings file is not read through: it is moved aside like a corrupt one.
    TempDir other;
    Write(outside.File("theirs.json"), "{\"k\": 5}");
    fs::create_symlink(outside.File("theirs.json"), other.File("settings.json"));
    platform::Settings linked(other.File("settings.json"));
    EXPECT_EQ(linked.GetInt("k"), 0);
    EXPECT_FALSE(linked.movedAsideTo().empty());
    EXPECT_EQ(Read(outside.File("theirs.json")), "{\"k\": 5}");
}

TEST(DataFiles, FifosAndDevicesAreRefusedWithoutBlocking) {
    TempDir data;
    ASSERT_EQ(::mkfifo(data.File("settings.json").c_str(), 0644), 0);
    ASSERT_EQ(::mkfifo(data.File("analytics.jsonl").c_str(), 0644), 0);
    const int status = InChild([&] {
        platform::Settings settings(data.File("settings.json"));
        platform::Analytics analytics(data.File("analytics.jsonl"));
        analytics.Send(Numbered(1));
        std::string bytes;
        platform::FileProblem problem;
        const bool readZero = platform::ReadRegularFile("/dev/zero", 1 << 20, platform::Links::Follow, bytes, problem);
        const bool toldWhy = problem.message.find("/dev/zero is not a regular file") != std::string::npos;
        return settings.movedAsideTo().empty() || readZero || !toldWhy ? 1 : 0;
    });
    ASSERT_EQ(status, 0) << "-1: blocked on a FIFO";
    // Both odd files were moved aside, not deleted, and the queue is a file again.
    EXPECT_TRUE(fs::is_fifo(data.File("settings.json.corrupt-1")));
    EXPECT_TRUE(fs::is_fifo(data.File("analytics.jsonl.odd-1")));
    EXPECT_TRUE(fs::is_regular_file(data.File("analytics.jsonl")));
}

TEST(Analytics, TheQueueAndTheCaptureKeepOnlyTheNewestEvents) {
    TempDir data;
    constexpr std::size_t kCap = 4096;
    platform::Analytics analytics(data.File("analytics.jsonl"), kCap);
    constexpr int kEvents = 1000;  // some 30 KB of lines
    for (int n = 0; n < kEvents; ++n) analytics.Send(Numbered(n));

    const std::string text = Read(data.File("analytics.jsonl"));
    EXPECT_LE(text.size(), kCap);
    EXPECT_GE(text.size(), kCap / 4) << "dropping keeps the newer half";
    std::istringstream lines(text);
    std::string line;
    int expected = -1;
    while (std::getline(lines, line)) {
        const int n = nlohmann::json::parse(line).at("n").get<int>();  // whole lines only
        if (expected >= 0) {
            EXPECT_EQ(n, expected);
        }
        expected = n + 1;
    }
    EXPECT_EQ(expected, kEvents) << "the newest event is the last line";

    platform::Analytics inMemory;
    for (int n = 0; n < static_cast<int>(platform::Analytics::kMaxCaptured) + 5; ++n) inMemory.Send(Numbered(n));
    ASSERT_EQ(inMemory.captured().size(), platform::Analytics::kMaxCaptured);
    EXPECT_EQ(std::get<int64_t>(inMemory.captured().front().Get("n")), 5);
}

TEST(DataFolderLock, OneHolderAtATimeAndFreedWhenTheHolderDies) {
    TempDir data;
    using Outcome = platform::DataFolderLock::Outcome;
    std::string error;
    {
        platform::DataFolderLock first, second;
        ASSERT_EQ(first.Take(data.path(), error), Outcome::Held) << error;
        EXPECT_EQ(second.Take(data.path(), error), Outcome::InUse);
        EXPECT_NE(error.find(data.path()), std::string::npos) << error;
        first.Release();
        EXPECT_EQ(second.Take(data.path(), error), Outcome::Held) << error;
    }
    // A holder killed outright leaves no stale lock.
    const pid_t pid = ::fork();
    if (pid == 0) {
        platform::DataFolderLock dying;
        std::string ignored;
        if (dying.Take(data.path(), ignored) != Outcome::Held) ::_exit(1);
        ::raise(SIGKILL);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    platform::DataFolderLock after;
    EXPECT_EQ(after.Take(data.path(), error), Outcome::Held) << error;
}
