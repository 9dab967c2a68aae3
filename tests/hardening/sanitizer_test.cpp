// The test build's sanitizers are live: a leak, a heap overflow and signed overflow in a child run of
// this very executable each end it with a failure exit and the sanitizer's report. The child
// inherits this test's environment, so a test folder that turned leak detection off would fail here.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "support/support.h"

#if defined(__SANITIZE_ADDRESS__)
#define BREWLINE_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BREWLINE_SANITIZED 1
#endif
#endif

namespace {

const char* kProbeVariable = "BREWLINE_SANITIZER_PROBE";

bool ProbeIs(const char* kind) {
    const char* probe = std::getenv(kProbeVariable);
    return probe && std::strcmp(probe, kind) == 0;
}

// Allocates blocks and drops every pointer to them.
[[gnu::noinline]] void LoseBlocks() {
    for (int i = 0; i < 8; ++i) {
        int* volatile block = new int[64];
        block[3] = i;
    }
}

// The faults themselves run only in the child (the variable set); in a normal run they skip.
TEST(SanitizerProbe, Leak) {
    if (!ProbeIs("leak")) GTEST_SKIP() << "runs only as the child of SanitizersInThisBuild";
    LoseBlocks();
}

TEST(SanitizerProbe, HeapOverflow) {
    if (!ProbeIs("heap")) GTEST_SKIP() << "runs only as the child of SanitizersInThisBuild";
    int* block = new int[8];
    volatile int index = 8;
    block[index] = 1;
    delete[] block;
}

TEST(SanitizerProbe, SignedOverflow) {
    if (!ProbeIs("overflow")) GTEST_SKIP() << "runs only as the child of SanitizersInThisBuild";
    volatile int big = INT_MAX;
    volatile int sum = big + 1;
    (void)sum;
}

struct Probe {
    const char* kind;
    const char* test;
    const char* report;
};

TEST(SanitizersInThisBuild, EveryKindOfReportFailsTheRun) {
#ifndef BREWLINE_SANITIZED
    GTEST_SKIP() << "this build has no sanitizers (configure with -DBREWLINE_SANITIZE=ON)";
#else
    testing_support::TempDir scratch;
    for (Probe p : {Probe{"leak", "SanitizerProbe.Leak", "ERROR: LeakSanitizer: detected memory leaks"},
                    Probe{"heap", "SanitizerProbe.HeapOverflow", "ERROR: AddressSanitizer: heap-buffer-overflow"},
                    Probe{"overflow", "SanitizerProbe.SignedOverflow", "runtime error: signed integer overflow"}}) {
        const std::string err = scratch.File(std::string(p.kind) + ".txt");
        const std::string command = std::string(kProbeVariable) + "=" + p.kind + " /proc/" + std::to_string(::getpid()) +
                                    "/exe --gtest_filter=" + p.test + " >/dev/null 2>'" + err + "'";
        const int status = std::system(command.c_str());
        std::string report;
        if (FILE* f = std::fopen(err.c_str(), "r")) {
            char buffer[4096];
            for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) report.append(buffer, n);
            std::fclose(f);
        }
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << p.kind << ": the run passed\n" << report;
        EXPECT_NE(report.find(p.report), std::string::npos) << p.kind << ":\n" << report;
    }
#endif
}

}  // namespace
