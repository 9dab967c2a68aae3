// The audio device: the mixer's frames played through one OpenAL source fed by a small queue of
// buffers (about 100 ms ahead, so a late frame does not click). Plain OpenAL and no window system,
// so the same code serves the desktop and the web.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/AudioOutput.h"

namespace platform::openal {

class OpenAlOutput : public AudioOutput {
public:
    /// Frames per queued buffer and how many are queued: 4 x 25 ms.
    static constexpr int kBufferFrames = 1200;
    static constexpr int kBuffers = 4;

    /// Opens the default device; nullptr with `error` set when there is none or it refuses.
    static std::unique_ptr<OpenAlOutput> Open(std::string& error);
    ~OpenAlOutput() override;

    int FramesWanted(float dt) override;
    bool Write(const int16_t* samples, int frames) override;
    std::string Close() override;
    std::string Describe() const override { return "audio device \"" + deviceName_ + "\""; }

private:
    OpenAlOutput() = default;
    bool Connected() const;
    void* device_ = nullptr;   // ALCdevice*
    void* context_ = nullptr;  // ALCcontext*
    unsigned source_ = 0;
    std::vector<unsigned> buffers_;  // all of them, for deleting
    std::vector<unsigned> free_;     // not queued now
    bool canTellDisconnect_ = false;
    std::string deviceName_;
};

}  // namespace platform::openal
