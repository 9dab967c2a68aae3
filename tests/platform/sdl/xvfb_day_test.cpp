// A day played in a real window under a virtual X server: the built-in player's presses, drags
// and releases go through the X server and SDL's mouse events, and the day reaches the finished
// panel (the saved day and the stored level index move on).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/support.h"

namespace {
std::string Read(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
}  // namespace

TEST(WindowedDay, TheBotPlaysADayToTheFinishedPanelThroughWindowEvents) {
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    testing_support::TempDir dir;
    const std::string log = dir.File("run.log");
    const std::string cmd = std::string("ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 540x960x24' '") +
                            BREWLINE_BINARY + "' --bot --days 1 --seed 1 --data-dir '" + dir.path() + "' > '" + log +
                            "' 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << Read(log);
    const std::string settings = Read(dir.File("settings.json"));
    EXPECT_NE(settings.find("\"Key_LevelIndex\": 2"), std::string::npos) << settings;
    const std::string dump = dir.File("dump.json");
    ASSERT_EQ(std::system(("'" + std::string(BREWLINE_BINARY) + "' --dump-save '" + dir.File("loc_gd_v2.dat") + "' > '" +
                           dump + "'")
                              .c_str()),
              0);
    EXPECT_NE(Read(dump).find("\"currentDay\": 1"), std::string::npos) << Read(dump);
    EXPECT_NE(Read(log).find("Average frame time"), std::string::npos) << "the frame-time line at exit";
}
