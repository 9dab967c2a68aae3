// The audio device: the mixer's frames played through one OpenAL source fed by a small queue of
// buffers (about 100 ms ahead, so a late frame does not click). Plain OpenAL and no window system,
// so the same code serves the desktop and the web.
#pragma once
#include <memory>
#include <string>

#include "platform/Audio.h"
#include "platform/AudioOutput.h"
#include "platform/openal/AlDevice.h"

namespace platform::openal {

class OpenAlOutput : public AudioOutput {
public:
    /// Frames per queued buffer and how many are queued: 4 x 25 ms.
    static constexpr int kBufferFrames = 1200;
    static constexpr int kBuffers = 4;

    /// Opens the default device; nullptr with `error` set when there is none or it refuses.
    static std::unique_ptr<OpenAlOutput> Open(std::string& error);
    /// Plays through a device already open (tests give a stand-in).
    explicit OpenAlOutput(std::unique_ptr<AlDevice> device);
    ~OpenAlOutput() override;

    /// -1 once the device is gone or failed; then nothing more is asked of it.
    int FramesWanted(float dt) override;
    bool Write(const int16_t* samples, int frames) override;
    std::string Close() override;
    std::string Describe() const override { return "audio device \"" + name_ + "\""; }

private:
    std::unique_ptr<AlDevice> device_;
    std::string name_;
    int queued_ = 0;  // buffers on the device not yet played
};

/// Makes the device that `open` gives `audio`'s output. Without one (nullptr, `error` saying why) the
/// game plays on silently, said in one warning. Returns whether a device plays.
using AlDeviceOpener = std::unique_ptr<AlDevice> (*)(int buffers, std::string& error);
bool PlayOnDevice(Audio& audio, AlDeviceOpener open = OpenDefaultAlDevice);

}  // namespace platform::openal
