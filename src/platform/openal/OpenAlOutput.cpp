// The OpenAL output.
#include "platform/openal/OpenAlOutput.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/Synth.h"

#ifndef ALC_CONNECTED
#define ALC_CONNECTED 0x313  // ALC_EXT_disconnect, where the header lacks it
#endif

namespace platform::openal {
namespace {
ALCdevice* Device(void* p) { return static_cast<ALCdevice*>(p); }
ALCcontext* Context(void* p) { return static_cast<ALCcontext*>(p); }

// While alive, the sound libraries' own complaints (a machine without a sound card makes ALSA print a
// dozen lines) go nowhere: the game says once, in its own log, that it plays silently.
class QuietStderr {
public:
    QuietStderr() {
#ifndef __EMSCRIPTEN__  // the browser's OpenAL prints nothing of the kind
        setenv("ALSOFT_LOGLEVEL", "0", 0);  // OpenAL Soft's log, unless the user asked for it
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (null < 0) return;
        saved_ = ::dup(2);
        if (saved_ >= 0) ::dup2(null, 2);
        ::close(null);
#endif
    }
    ~QuietStderr() {
        if (saved_ < 0) return;
        ::dup2(saved_, 2);
        ::close(saved_);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};
}  // namespace

std::unique_ptr<OpenAlOutput> OpenAlOutput::Open(std::string& error) {
    std::unique_ptr<OpenAlOutput> out(new OpenAlOutput());
    ALCdevice* device = nullptr;
    {
        QuietStderr quiet;
        device = alcOpenDevice(nullptr);
    }
    if (!device) {
        error = "no audio device could be opened";
        return nullptr;
    }
    out->device_ = device;
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        error = "the audio device refused a context";
        return nullptr;  // the destructor closes the device
    }
    out->context_ = context;
    const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
    out->deviceName_ = name ? name : "default";
    out->canTellDisconnect_ = alcIsExtensionPresent(device, "ALC_EXT_disconnect") == ALC_TRUE;
    alGetError();
    alGenSources(1, &out->source_);
    out->buffers_.resize(kBuffers);
    alGenBuffers(kBuffers, out->buffers_.data());
    if (alGetError() != AL_NO_ERROR) {
        error = "the audio device has no room for a source";
        return nullptr;
    }
    out->free_ = out->buffers_;
    return out;
}

OpenAlOutput::~OpenAlOutput() { Close(); }

bool OpenAlOutput::Connected() const {
    if (!canTellDisconnect_) return true;
    ALCint connected = 1;
    alcGetIntegerv(Device(device_), ALC_CONNECTED, 1, &connected);
    return connected != 0;
}

int OpenAlOutput::FramesWanted(float) {
    if (!context_) return -1;
    if (!Connected()) return -1;
    ALint processed = 0;
    alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
    for (ALint i = 0; i < processed; ++i) {
        ALuint b = 0;
        alSourceUnqueueBuffers(source_, 1, &b);
        free_.push_back(b);
    }
    if (alGetError() != AL_NO_ERROR) return -1;
    return static_cast<int>(free_.size()) * kBufferFrames;
}

bool OpenAlOutput::Write(const int16_t* samples, int frames) {
    while (frames >= kBufferFrames && !free_.empty()) {
        const ALuint b = free_.back();
        free_.pop_back();
        alBufferData(b, AL_FORMAT_STEREO16, samples, kBufferFrames * 4, kAudioSampleRate);
        alSourceQueueBuffers(source_, 1, &b);
        samples += kBufferFrames * 2;
        frames -= kBufferFrames;
    }
    // Starting, or after running dry (a long frame): play what is queued now.
    ALint state = 0;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING) alSourcePlay(source_);
    return alGetError() == AL_NO_ERROR;
}

std::string OpenAlOutput::Close() {
    if (context_) {
        alSourceStop(source_);
        alDeleteSources(1, &source_);
        alDeleteBuffers(static_cast<ALsizei>(buffers_.size()), buffers_.data());
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(Context(context_));
        context_ = nullptr;
    }
    if (device_) {
        alcCloseDevice(Device(device_));
        device_ = nullptr;
    }
    return {};
}

}  // namespace platform::openal
