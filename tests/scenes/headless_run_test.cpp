// The game's executable builds its scenes from the shipped data and runs without an error line.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/support.h"

namespace {

TEST(ShippedScenesHeadless, TwoSecondsOfPlayLogNoError) {
    testing_support::TempDir data;
    const std::string command =
        std::string("\"") + BREWLINE_BINARY + "\" --headless --seconds 2 --data-dir \"" + data.path() + "\" 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
    const int status = pclose(pipe);
    EXPECT_EQ(status, 0) << output;
    // An error line reads "[error] ..." from the default sink, "[  time] error: ..." from the run's.
    EXPECT_EQ(output.find("[error]"), std::string::npos) << output;
    EXPECT_EQ(output.find("] error: "), std::string::npos) << output;
}

}  // namespace
