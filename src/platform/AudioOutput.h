// Where the mixer's sound goes: a device (the OpenAL output beside the window backend), a WAV file
// (--audio-out), or nowhere. The audio asks each frame how much the output wants and hands it over.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

namespace platform {

class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    /// Stereo frames wanted now, given the game frame's `dt`; -1 when the device is gone.
    virtual int FramesWanted(float dt) = 0;
    /// Takes `frames` interleaved stereo frames; false when the device is gone.
    virtual bool Write(const int16_t* samples, int frames) = 0;
    /// False for an output that plays nothing (the mixer then computes no sound).
    virtual bool mixes() const { return true; }
    /// Ends the output (a file is completed); returns what went wrong, or empty.
    virtual std::string Close() { return {}; }
    /// For the log: "OpenAL (device name)", "WAV file x.wav", ...
    virtual std::string Describe() const = 0;
};

/// Plays nothing and asks for nothing: headless runs and tests.
class NullAudioOutput : public AudioOutput {
public:
    int FramesWanted(float) override { return 0; }
    bool Write(const int16_t*, int) override { return true; }
    bool mixes() const override { return false; }
    std::string Describe() const override { return "no output"; }
};

/// Writes what would have played to a 16-bit stereo WAV file, exactly as many frames as the game's
/// time has run, so a run of a seed gives the same bytes.
class WavFileOutput : public AudioOutput {
public:
    /// Opens `path` (replacing it); `error` says why not.
    WavFileOutput(const std::string& path, std::string& error);
    ~WavFileOutput() override;
    int FramesWanted(float dt) override;
    bool Write(const int16_t* samples, int frames) override;
    std::string Close() override;
    std::string Describe() const override { return "WAV file " + path_; }
    bool open() const { return file_ != nullptr; }

private:
    std::string path_;
    std::FILE* file_ = nullptr;
    double seconds_ = 0;     // game time asked for
    uint64_t written_ = 0;  // frames written
    bool failed_ = false;
    std::string error_;
};

}  // namespace platform
