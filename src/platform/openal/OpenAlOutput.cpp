// The OpenAL output.
#include "platform/openal/OpenAlOutput.h"

#include <algorithm>

#include "platform/Log.h"

namespace platform::openal {

std::unique_ptr<OpenAlOutput> OpenAlOutput::Open(std::string& error) {
    std::unique_ptr<AlDevice> device = OpenDefaultAlDevice(kBuffers, error);
    return device ? std::make_unique<OpenAlOutput>(std::move(device)) : nullptr;
}

OpenAlOutput::OpenAlOutput(std::unique_ptr<AlDevice> device) : device_(std::move(device)) {
    if (device_) name_ = device_->name();
}

OpenAlOutput::~OpenAlOutput() { Close(); }

int OpenAlOutput::FramesWanted(float) {
    if (!device_ || !device_->Connected()) return -1;
    const int played = device_->TakePlayed();
    if (played < 0) return -1;
    queued_ = std::max(0, queued_ - played);
    // A device that stops playing (stalled, or a browser that has not started its audio yet) is
    // simply not fed: the game never waits for it.
    return (kBuffers - queued_) * kBufferFrames;
}

bool OpenAlOutput::Write(const int16_t* samples, int frames) {
    if (!device_) return false;
    for (; frames >= kBufferFrames && queued_ < kBuffers; frames -= kBufferFrames, samples += kBufferFrames * 2) {
        if (!device_->Queue(samples, kBufferFrames)) return false;
        ++queued_;
    }
    // Starting, or after running dry (a long frame): play what is queued now.
    return device_->Play();
}

std::string OpenAlOutput::Close() {
    device_.reset();
    queued_ = 0;
    return {};
}

bool PlayOnDevice(Audio& audio, AlDeviceOpener open) {
    std::string error;
    std::unique_ptr<AlDevice> device = open(OpenAlOutput::kBuffers, error);
    if (!device) {
        Log::Warning("Audio: " + (error.empty() ? std::string("no audio device") : error) + "; the game plays on silently");
        return false;
    }
    auto output = std::make_unique<OpenAlOutput>(std::move(device));
    Log::Debug("Audio: playing on " + output->Describe());
    audio.SetOutput(std::move(output));
    return true;
}

}  // namespace platform::openal
