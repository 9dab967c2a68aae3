// Running the game's executable from a test.
#include "run_brewline.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/support.h"

// Starts the game as a child process with its output going to files, then polls it about every 100
// ms until it ends. Each pass first sends any stop or kill that is due, then asks whether the
// child has ended, and if not samples its memory and reads the new part of its log. The exit, peak
// memory and full output are filled in once the child is reaped, so a result returned earlier
// carries only the reason in its error text and an exit code of -1.
extern char** environ;

namespace hardening {

std::string Slurp(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

namespace {

// The number follows the six characters of "VmRSS:", and atol skips the blanks and stops at the
// unit, so "VmRSS:   5120 kB" gives 5120. 0 means no figure could be read.
long ResidentKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

// Counts matches that do not overlap; the search text must not be empty, or the search would never
// move on.
int CountOf(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

}  // namespace

// A line is listed once however many patterns it matches, but one sanitizer report can give
// several lines, such as its ERROR and its SUMMARY.
std::vector<std::string> ErrorLines(const std::string& log) {
    std::vector<std::string> found;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        // "[  time] error: ..." from the run's sink, "[error] ..." from the default one, and the
        // sanitizers' reports.
        if (line.find("] error: ") != std::string::npos || line.rfind("[error]", 0) == 0 ||
            line.find("Sanitizer") != std::string::npos || line.find("runtime error:") != std::string::npos)
            found.push_back(line);
    }
    return found;
}

Run RunBrewline(const std::vector<std::string>& args, const RunOptions& options) {
    testing_support::TempDir scratch;
    const std::string outFile = scratch.File("stdout.txt"), errFile = scratch.File("stderr.txt");

    // The name keeps its "=", so replacing "A=" leaves "AB=" alone.
    auto replaced = [&](const char* entry) {
        const std::string name = std::string(entry).substr(0, std::string(entry).find('=') + 1);
        if (name == "BREWLINE_DATA_DIR=") return true;
        for (const auto& e : options.env)
            if (e.rfind(name, 0) == 0) return true;
        return false;
    };
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (!replaced(*e)) env.emplace_back(*e);
    env.insert(env.end(), options.env.begin(), options.env.end());
    // These pointers reach into the strings of env and all, so neither vector may change before
    // the spawn.
    std::vector<char*> envp, argv;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> all = {BREWLINE_BINARY};
    all.insert(all.end(), args.begin(), args.end());
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    // Files rather than pipes: a full pipe would block the child while this loop sleeps.
    posix_spawn_file_actions_addopen(&files, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    Run run;
    const int spawned = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&files);
    // posix_spawn returns the error number itself instead of setting errno.
    if (spawned != 0) {
        run.err = std::string("cannot start ") + BREWLINE_BINARY + ": " + std::strerror(spawned);
        return run;
    }

    // The log is read as it grows, counting day starts, for the memory samples.
    const std::string dayMark = "Day started";
    std::ifstream log(errFile, std::ios::binary);
    std::string tail;
    int daysStarted = 0;
    const auto started = std::chrono::steady_clock::now();
    bool stopped = false;
    int status = 0;
    rusage usage{};
    for (;;) {
        if (options.stopAfterSeconds > 0 && !stopped &&
            std::chrono::steady_clock::now() - started > std::chrono::duration<double>(options.stopAfterSeconds)) {
            ::kill(pid, SIGTERM);
            stopped = true;
        }
        if (options.killAfterSeconds > 0 &&
            std::chrono::steady_clock::now() - started > std::chrono::duration<double>(options.killAfterSeconds))
            ::kill(pid, SIGKILL);
        const pid_t done = ::wait4(pid, &status, WNOHANG, &usage);
        if (done == pid) break;
        if (done < 0) {
            run.err = std::string("wait4: ") + std::strerror(errno);
            return run;
        }
        const long rss = ResidentKb(pid);
        log.clear();
        std::stringstream chunk;
        chunk << log.rdbuf();
        tail += chunk.str();
        daysStarted += CountOf(tail, dayMark);
        // Keeps the last 10 characters, one fewer than the 11 of the mark: a mark split between
        // two reads is still found, and one already counted cannot be counted again.
        if (tail.size() >= dayMark.size()) tail.erase(0, tail.size() - (dayMark.size() - 1));
        if (rss > 0) run.samples.push_back({daysStarted, rss});
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    run.peakRssKb = usage.ru_maxrss;
    run.out = Slurp(outFile);
    run.err = Slurp(errFile);
    return run;
}

}  // namespace hardening
