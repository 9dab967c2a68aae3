// The audio device output: the queue it keeps on the device, a machine without a device, a device
// lost mid-game, against a stand-in device; then the same paths through OpenAL Soft itself, with its
// file-writing backend in place of a sound card (each in a process of its own, since OpenAL Soft reads
// its configuration once per process).
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/Audio.h"
#include "platform/World.h"
#include "platform/openal/OpenAlOutput.h"
#include "support/support.h"

using namespace platform;
using platform::openal::AlDevice;
using platform::openal::OpenAlOutput;
using testing_support::FileSizeLimit;
using testing_support::LogCapture;
using testing_support::TempDir;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// What a stand-in device was asked, kept outside it so that a test can read it after the audio
// dropped (and destroyed) the device.
struct DeviceLog {
    enum class Fault { None, Disconnects, PlayedFails, QueueFails };
    Fault fault = Fault::None;
    bool faulty = false;          // the fault has struck
    int playable = 0;             // buffers the device will report played at the next call
    int queued = 0, mostQueued = 0, buffers = 0;
    int callsAfterFault = 0;
    bool destroyed = false;
    std::vector<int16_t> heard;   // everything queued, in order
};

class FakeAlDevice : public AlDevice {
public:
    explicit FakeAlDevice(DeviceLog& log) : log_(log) {}
    ~FakeAlDevice() override { log_.destroyed = true; }
    std::string name() const override { return "fake"; }
    bool Connected() override {
        Touch();
        return !(log_.faulty && log_.fault == DeviceLog::Fault::Disconnects);
    }
    int TakePlayed() override {
        Touch();
        if (log_.faulty && log_.fault == DeviceLog::Fault::PlayedFails) return -1;
        const int n = std::min(log_.playable, log_.queued);
        log_.playable = 0;
        log_.queued -= n;
        return n;
    }
    bool Queue(const int16_t* samples, int frames) override {
        Touch();
        if (log_.faulty && log_.fault == DeviceLog::Fault::QueueFails) return false;
        EXPECT_EQ(frames, OpenAlOutput::kBufferFrames);
        log_.heard.insert(log_.heard.end(), samples, samples + frames * 2);
        log_.mostQueued = std::max(log_.mostQueued, ++log_.queued);
        ++log_.buffers;
        return true;
    }
    bool Play() override {
        Touch();
        return true;
    }

private:
    void Touch() {
        if (log_.faulty) ++log_.callsAfterFault;
    }
    DeviceLog& log_;
};

DeviceLog* gDevice = nullptr;  // what the opener below hands out; null: no device on this machine

std::unique_ptr<AlDevice> OpenFake(int, std::string& error) {
    if (!gDevice) {
        error = "no audio device could be opened";
        return nullptr;
    }
    return std::make_unique<FakeAlDevice>(*gDevice);
}

// A bit of a busy counter: music, and a cue now and then.
void PlayFrames(World& world, int frames, int from = 0) {
    Audio& audio = Audio::instance();
    audio.StartMusic();
    for (int i = from; i < from + frames; ++i) {
        if (i % 20 == 0) audio.Play(Cue::CupSet, Vector3(0, 0, 0));
        if (i % 45 == 0) audio.Hold(Cue::Pour, Vector3(1, 0, 0), 0.5f);
        if (i % 30 == 0) audio.PlayFlat(Cue::Coin);
        world.Step(kFrame);
    }
}

}  // namespace

TEST(OpenAlOutput, KeepsItsQueueFullWithoutEverWaitingForTheDevice) {
    LogCapture log;
    World world(1);
    DeviceLog device;
    gDevice = &device;
    ASSERT_TRUE(openal::PlayOnDevice(Audio::instance(), OpenFake));
    EXPECT_EQ(log.Count(LogLevel::Debug, "playing on audio device \"fake\""), 1);
    // At once a full queue; then one buffer for each the device played, never more than the queue.
    PlayFrames(world, 1);
    EXPECT_EQ(device.queued, OpenAlOutput::kBuffers);
    for (int i = 0; i < 120; ++i) {
        if (i % 3 != 0) device.playable = 1;  // the device plays 80 frames in 120, then catches up
        PlayFrames(world, 1, i + 1);
        EXPECT_EQ(device.queued, OpenAlOutput::kBuffers) << "frame " << i;
    }
    EXPECT_EQ(device.mostQueued, OpenAlOutput::kBuffers);
    EXPECT_EQ(device.buffers, OpenAlOutput::kBuffers + 80);
    // A device that stops playing (stalled, or a page whose audio has not started) is not fed and
    // not waited for: ten seconds of game go by, nothing piles up, nothing is said.
    const auto start = std::chrono::steady_clock::now();
    PlayFrames(world, 600, 200);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    EXPECT_EQ(device.buffers, OpenAlOutput::kBuffers + 80);
    EXPECT_EQ(world.frameCount(), 721);
    // It comes back and is fed again, with sound.
    device.playable = OpenAlOutput::kBuffers;
    PlayFrames(world, 1, 800);
    EXPECT_EQ(device.buffers, 2 * OpenAlOutput::kBuffers + 80);
    EXPECT_EQ(log.Count(LogLevel::Warning, ""), 0) << log.Dump();
    int loud = 0;
    for (int16_t s : device.heard) loud += std::abs(s) > 200;
    EXPECT_GT(loud, 1000);
    gDevice = nullptr;
}

TEST(OpenAlOutput, AMachineWithoutADevicePlaysOnSilentlyWithOneLogLine) {
    LogCapture log;
    World world(1);
    Audio& audio = Audio::instance();
    audio.SetCueLogEnabled(true);
    gDevice = nullptr;
    EXPECT_FALSE(openal::PlayOnDevice(audio, OpenFake));
    PlayFrames(world, 300);
    EXPECT_EQ(world.frameCount(), 300);
    EXPECT_FALSE(audio.output().mixes());
    EXPECT_EQ(audio.cueLog().size(), 1u + 15 + 7 + 10);  // what the game asked for, asked all along
    ASSERT_EQ(log.Count(LogLevel::Warning, ""), 1) << log.Dump();
    EXPECT_EQ(log.Count(LogLevel::Warning, "Audio: no audio device could be opened; the game plays on silently"), 1);
}

TEST(OpenAlOutput, ADeviceLostMidGameIsDroppedWithOneLogLineAndTheGameGoesOn) {
    struct Case {
        const char* what;
        DeviceLog::Fault fault;
    };
    const Case cases[] = {
        {"the device says it is disconnected", DeviceLog::Fault::Disconnects},
        {"asking what it played fails", DeviceLog::Fault::PlayedFails},
        {"queueing a buffer fails", DeviceLog::Fault::QueueFails},
    };
    for (const Case& c : cases) {
        LogCapture log;
        World world(1);
        DeviceLog device;
        device.fault = c.fault;
        gDevice = &device;
        Audio& audio = Audio::instance();
        ASSERT_TRUE(openal::PlayOnDevice(audio, OpenFake)) << c.what;
        for (int i = 0; i < 60; ++i) {
            device.playable = 1;
            PlayFrames(world, 1, i);
        }
        const int before = device.buffers;
        device.faulty = true;
        device.playable = 1;
        PlayFrames(world, 600, 60);
        EXPECT_EQ(world.frameCount(), 660) << c.what;
        EXPECT_TRUE(device.destroyed) << c.what;
        EXPECT_LE(device.callsAfterFault, 3) << c.what << ": the device was asked on after it failed";
        EXPECT_LE(device.buffers, before + 1) << c.what;
        EXPECT_FALSE(audio.output().mixes()) << c.what;
        EXPECT_EQ(log.Count(LogLevel::Warning, ""), 1) << c.what << "\n" << log.Dump();
        EXPECT_EQ(log.Count(LogLevel::Warning, "Audio: audio device \"fake\" was lost; the game plays on silently"), 1)
            << c.what << "\n" << log.Dump();
    }
    gDevice = nullptr;
}

// ---- OpenAL Soft itself, its file-writing backend standing in for a sound card.

namespace {

// Points OpenAL Soft, in this process, at its file writer writing `wav` (or at `drivers`).
void ConfigureOpenAlSoft(const TempDir& dir, const std::string& drivers, const std::string& wav) {
    const std::string conf = dir.File("alsoft.conf");
    std::ofstream(conf) << "[general]\ndrivers = " << drivers << "\n[wave]\nfile = " << wav << "\n";
    setenv("ALSOFT_CONF", conf.c_str(), 1);
    setenv("ALSOFT_DRIVERS", drivers.c_str(), 1);
}

// The game at its real pace for `seconds`: the file writer plays in real time.
void PlayInRealTime(World& world, double seconds) {
    const int frames = static_cast<int>(std::lround(seconds / kFrame));
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
        PlayFrames(world, 1, i);
        std::this_thread::sleep_until(start + std::chrono::microseconds(static_cast<int64_t>((i + 1) * kFrame * 1e6)));
    }
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The child's verdict: its reasons on stderr, where the parent's matcher shows them.
[[noreturn]] void Verdict(const std::vector<std::string>& faults) {
    for (const std::string& f : faults) std::fprintf(stderr, "%s\n", f.c_str());
    std::fflush(stderr);
    _exit(faults.empty() ? 0 : 1);
}

void PlaysIntoTheFileWriter() {
    TempDir dir;
    const std::string wav = dir.File("device.wav");
    ConfigureOpenAlSoft(dir, "wave", wav);
    std::vector<std::string> faults;
    {
        LogCapture log;
        World world(1);
        if (!openal::PlayOnDevice(Audio::instance())) faults.push_back("no device: " + log.Dump());
        PlayInRealTime(world, 0.6);
        if (!Audio::instance().output().mixes()) faults.push_back("the device went: " + log.Dump());
        if (log.Count(LogLevel::Warning, "") != 0) faults.push_back("warned: " + log.Dump());
        Audio::instance().SetOutput(nullptr);
    }
    // OpenAL Soft wrote what it played: about the time played, and not silence.
    const std::string bytes = ReadAll(wav);
    const size_t data = bytes.size() > 44 ? bytes.size() - 44 : 0;
    if (data < 0.3 * 44100 * 4) faults.push_back("only " + std::to_string(data) + " bytes played");
    size_t nonzero = 0;
    for (size_t i = 44; i < bytes.size(); ++i) nonzero += bytes[i] != 0;
    if (nonzero < data / 4) faults.push_back("silence: " + std::to_string(nonzero) + " of " + std::to_string(data) + " bytes");
    Verdict(faults);
}

void LosesTheDeviceWhenItsDiskFills() {
    TempDir dir;
    ConfigureOpenAlSoft(dir, "wave", dir.File("device.wav"));
    std::vector<std::string> faults;
    LogCapture log;
    World world(1);
    // The file writer fails once its file reaches 40 KB, about a quarter of a second in: to OpenAL
    // Soft a lost device, as a sound card unplugged.
    FileSizeLimit disk(40 * 1024);
    if (!openal::PlayOnDevice(Audio::instance())) faults.push_back("no device: " + log.Dump());
    const auto start = std::chrono::steady_clock::now();
    PlayInRealTime(world, 1.0);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (world.frameCount() != 60) faults.push_back("frames: " + std::to_string(world.frameCount()));
    if (wall > 3.0) faults.push_back("the game stalled: " + std::to_string(wall) + " s for one second of play");
    if (Audio::instance().output().mixes()) faults.push_back("the lost device was kept");
    if (log.Count(LogLevel::Warning, "") != 1 ||
        log.Count(LogLevel::Warning, "Audio: audio device \"OpenAL Soft\" was lost; the game plays on silently") != 1)
        faults.push_back("log: " + log.Dump());
    Verdict(faults);
}

void FindsNoSoundCard() {
    TempDir dir;
    // ALSA with no card configured, as on a server: it complains on stderr and opens nothing.
    const std::string alsa = dir.File("asound.conf");
    std::ofstream(alsa) << "";
    setenv("ALSA_CONFIG_PATH", alsa.c_str(), 1);
    ConfigureOpenAlSoft(dir, "alsa", dir.File("unused.wav"));
    std::vector<std::string> faults;
    LogCapture log;
    World world(1);
    if (openal::PlayOnDevice(Audio::instance())) faults.push_back("a device opened");
    PlayFrames(world, 120);
    if (world.frameCount() != 120) faults.push_back("frames: " + std::to_string(world.frameCount()));
    if (log.Count(LogLevel::Warning, "") != 1 ||
        log.Count(LogLevel::Warning, "Audio: no audio device could be opened; the game plays on silently") != 1)
        faults.push_back("log: " + log.Dump());
    Verdict(faults);
}

}  // namespace

class OpenAlSoft : public testing::Test {
protected:
    // Each case in a fresh process of this program, so that OpenAL Soft reads the case's configuration.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(OpenAlSoft, PlaysTheMixThroughItsFileWriter) {
    EXPECT_EXIT(PlaysIntoTheFileWriter(), testing::ExitedWithCode(0), testing::IsEmpty());
}

TEST_F(OpenAlSoft, ADeviceLostMidGameLeavesOneLogLineAndNoStall) {
    EXPECT_EXIT(LosesTheDeviceWhenItsDiskFills(), testing::ExitedWithCode(0), testing::IsEmpty());
}

// The sound libraries' own complaints stay off the terminal: the game's one line is all there is.
TEST_F(OpenAlSoft, WithoutASoundCardTheGameSaysSoOnceAndNothingElseIsPrinted) {
    EXPECT_EXIT(FindsNoSoundCard(), testing::ExitedWithCode(0), testing::IsEmpty());
}
