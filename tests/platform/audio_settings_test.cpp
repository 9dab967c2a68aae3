// The sound and music volumes in the settings file.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/AudioSettings.h"
#include "support/support.h"

using namespace platform;
using testing_support::LogCapture;
using testing_support::TempDir;

TEST(AudioSettings, VolumesDefaultClampAndPersist) {
    TempDir dir;
    const std::string file = dir.File("settings.json");
    {
        Settings s(file);
        EXPECT_EQ(GetVolume(s, AudioBus::Sound), kDefaultSoundVolume);
        EXPECT_EQ(GetVolume(s, AudioBus::Music), kDefaultMusicVolume);
        struct Case { AudioBus bus; int set; int read; };
        for (Case c : {Case{AudioBus::Sound, 35, 35}, Case{AudioBus::Sound, 150, 100}, Case{AudioBus::Music, -4, 0},
                       Case{AudioBus::Music, 0, 0}, Case{AudioBus::Music, 64, 64}}) {
            SetVolume(s, c.bus, c.set);
            EXPECT_EQ(GetVolume(s, c.bus), c.read) << c.set;
        }
        // The buses are apart: music's changes left the sound where it was.
        EXPECT_EQ(GetVolume(s, AudioBus::Sound), 100);
    }
    Settings again(file);
    EXPECT_EQ(GetVolume(again, AudioBus::Sound), 100);
    EXPECT_EQ(GetVolume(again, AudioBus::Music), 64);
}

TEST(AudioSettings, BadStoredVolumesAreRepairedWithOneWarningEach) {
    TempDir dir;
    const std::string file = dir.File("settings.json");
    std::ofstream(file) << R"({"sound_volume": 300, "music_volume": "loud", "Key_LevelIndex": 3})";
    LogCapture log;
    Settings s(file);
    EXPECT_FALSE(RepairVolumes(s));
    EXPECT_EQ(log.Count(LogLevel::Warning, "\"sound_volume\""), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "\"music_volume\""), 1);
    EXPECT_TRUE(log.Contains(file));
    EXPECT_EQ(GetVolume(s, AudioBus::Sound), kDefaultSoundVolume);
    EXPECT_EQ(GetVolume(s, AudioBus::Music), kDefaultMusicVolume);
    // The repair kept the rest of the file and is written, so the next start is quiet.
    LogCapture second;
    Settings reloaded(file);
    EXPECT_TRUE(RepairVolumes(reloaded));
    EXPECT_EQ(reloaded.GetInt("Key_LevelIndex"), 3);
    EXPECT_EQ(second.Count(LogLevel::Warning, "volume"), 0);
}
