// A stand-in audio device for tests: it keeps what the mixer gives it, asks like a device (a fixed
// amount each frame) and can be told to vanish after a number of frames.
#pragma once
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/AudioOutput.h"

namespace testing_support {

class FakeAudioDevice : public platform::AudioOutput {
public:
    static constexpr int kFramesPerCall = 800;  // 1/60 s at 48 kHz

    explicit FakeAudioDevice(std::vector<int16_t>* sink, int lostAfterFrames = -1) : sink_(sink), lostAfter_(lostAfterFrames) {}
    int FramesWanted(float) override {
        if (lostAfter_ >= 0 && given_ >= lostAfter_) return -1;
        return kFramesPerCall;
    }
    bool Write(const int16_t* s, int frames) override {
        sink_->insert(sink_->end(), s, s + frames * 2);
        given_ += frames;
        return true;
    }
    std::string Describe() const override { return "fake device"; }

private:
    std::vector<int16_t>* sink_;
    int lostAfter_;
    int given_ = 0;
};

/// The root mean square of samples [from, to) of interleaved stereo.
inline double Rms(const std::vector<int16_t>& s, size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += static_cast<double>(s[i]) * s[i];
    return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0;
}

}  // namespace testing_support
