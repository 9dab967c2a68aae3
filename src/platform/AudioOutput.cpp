// The WAV file output.
#include "platform/AudioOutput.h"

#include <cerrno>
#include <cmath>
#include <cstring>

#include "platform/Synth.h"

namespace platform {
namespace {

// Turns mixed samples into a WAV file whose length follows game time. The constructor writes a
// header for zero frames, FramesWanted works out how many frames are still due, Write appends them
// and advances written_, and Close goes back to put the real length in the header. A null file_
// means not open or already closed. The first failed write sets failed_, and its message waits in
// error_ until Close returns it.
void Put32(unsigned char* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
void Put16(unsigned char* p, uint16_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}

// The 44-byte header of a PCM WAV file of `frames` 16-bit stereo frames.
void Header(unsigned char* h, uint64_t frames) {
    // Four bytes a frame: 100 frames give 400 data bytes and a RIFF size of 436, the whole
    // 444-byte file less its first 8 bytes.
    const uint32_t data = static_cast<uint32_t>(frames * 4);
    std::memcpy(h, "RIFF", 4);
    Put32(h + 4, 36 + data);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    Put32(h + 16, 16);
    Put16(h + 20, 1);  // PCM
    Put16(h + 22, 2);  // channels
    Put32(h + 24, kAudioSampleRate);
    Put32(h + 28, kAudioSampleRate * 4);
    Put16(h + 32, 4);
    Put16(h + 34, 16);
    std::memcpy(h + 36, "data", 4);
    Put32(h + 40, data);
}

}  // namespace

WavFileOutput::WavFileOutput(const std::string& path, std::string& error) : path_(path) {
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return;
    }
    unsigned char h[44];
    Header(h, 0);
    if (std::fwrite(h, 1, sizeof h, file_) != sizeof h) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        std::fclose(file_);
        file_ = nullptr;
    }
}

WavFileOutput::~WavFileOutput() { Close(); }

int WavFileOutput::FramesWanted(float dt) {
    if (!file_) return 0;
    seconds_ += dt;
    // Rounds the running total rather than each `dt`, so rounding errors do not add up: a fraction
    // of a frame dropped now is asked for later.
    const auto due = static_cast<uint64_t>(std::llround(seconds_ * kAudioSampleRate));
    return due > written_ ? static_cast<int>(due - written_) : 0;
}

bool WavFileOutput::Write(const int16_t* samples, int frames) {
    if (!file_ || failed_) return true;  // a failed file is reported once, at the end
    // Samples go out little-endian, whatever the machine.
    unsigned char buf[4096];
    for (int i = 0; i < frames * 2;) {
        int n = 0;
        // The buffer holds 2048 samples, so 5000 samples go out as 2048, 2048 and 904.
        for (; n < static_cast<int>(sizeof buf) / 2 && i < frames * 2; ++n, ++i) Put16(buf + 2 * n, static_cast<uint16_t>(samples[i]));
        if (std::fwrite(buf, 2, static_cast<size_t>(n), file_) != static_cast<size_t>(n)) {
            failed_ = true;
            error_ = "cannot write " + path_ + ": " + std::strerror(errno);
            return true;
        }
    }
    written_ += static_cast<uint64_t>(frames);
    return true;
}

std::string WavFileOutput::Close() {
    // Makes a second call harmless, as when the destructor runs after an explicit Close.
    if (!file_) return error_;
    unsigned char h[44];
    Header(h, written_);
    if (!failed_ && (std::fseek(file_, 0, SEEK_SET) != 0 || std::fwrite(h, 1, sizeof h, file_) != sizeof h)) {
        failed_ = true;
        error_ = "cannot write " + path_ + ": " + std::strerror(errno);
    }
    // Buffered bytes may only reach the disk here, so closing can fail too; an earlier message is
    // kept.
    if (std::fclose(file_) != 0 && !failed_) error_ = "cannot write " + path_ + ": " + std::strerror(errno);
    file_ = nullptr;
    return error_;
}

}  // namespace platform
