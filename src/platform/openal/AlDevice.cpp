// OpenAL's default device.
#include "platform/openal/AlDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/Synth.h"

#ifndef ALC_CONNECTED
// Plays 16-bit stereo sound through one OpenAL source and a fixed set of buffers.
// OpenDefaultAlDevice hands out a DefaultDevice only once its Open has succeeded. After that the
// buffers circulate: Queue takes one from free_, fills it and appends it to the source, Play
// starts a source that is not playing, and TakePlayed moves finished buffers back to free_. The al
// calls act on the context that Open made current.
#define ALC_CONNECTED 0x313  // ALC_EXT_disconnect, where the header lacks it
#endif

namespace platform::openal {
namespace {

// While alive, the sound libraries' own complaints (a machine without a sound card makes ALSA print a
// dozen lines) go nowhere: the game says once, in its own log, that it plays silently.
class QuietStderr {
public:
    // Swaps file descriptor 2 itself, so what C libraries write is caught too. The swap holds for
    // the whole process: other threads' stderr output is lost as well while this object lives.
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
        // Still -1 when /dev/null or the duplicate could not be had; stderr was then never
        // replaced.
        if (saved_ < 0) return;
        ::dup2(saved_, 2);
        ::close(saved_);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};

class DefaultDevice : public AlDevice {
public:
    ~DefaultDevice() override {
        if (context_) {
            alSourceStop(source_);
            // The source goes first: OpenAL refuses to delete a buffer that is still attached to a
            // source.
            alDeleteSources(1, &source_);
            alDeleteBuffers(static_cast<ALsizei>(buffers_.size()), buffers_.data());
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(context_);
        }
        if (device_) alcCloseDevice(device_);
    }

    bool Open(int buffers, std::string& error) {
        {
            QuietStderr quiet;
            device_ = alcOpenDevice(nullptr);
        }
        if (!device_) {
            error = "no audio device could be opened";
            return false;
        }
        ALCcontext* context = alcCreateContext(device_, nullptr);
        if (!context || !alcMakeContextCurrent(context)) {
            if (context) alcDestroyContext(context);
            error = "the audio device refused a context";
            return false;  // the destructor closes the device
        }
        // Set only once the context is current, so a non-null context_ tells the destructor that
        // it can make al calls.
        context_ = context;
        const ALCchar* name = alcGetString(device_, ALC_DEVICE_SPECIFIER);
        name_ = name ? name : "default";
        canTellDisconnect_ = alcIsExtensionPresent(device_, "ALC_EXT_disconnect") == ALC_TRUE;
        // Drops any older error, since OpenAL keeps the first one until it is read; the check
        // below then judges only the two generate calls.
        alGetError();
        alGenSources(1, &source_);
        buffers_.resize(static_cast<size_t>(buffers));
        alGenBuffers(buffers, buffers_.data());
        if (alGetError() != AL_NO_ERROR) {
            error = "the audio device has no room for a source";
            return false;
        }
        free_ = buffers_;
        return true;
    }

    std::string name() const override { return name_; }

    bool Connected() override {
        if (!canTellDisconnect_) return true;
        ALCint connected = 1;
        alcGetIntegerv(device_, ALC_CONNECTED, 1, &connected);
        return connected != 0;
    }

    int TakePlayed() override {
        ALint processed = 0;
        alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
        for (ALint i = 0; i < processed; ++i) {
            ALuint b = 0;
            alSourceUnqueueBuffers(source_, 1, &b);
            free_.push_back(b);
        }
        return alGetError() == AL_NO_ERROR ? processed : -1;
    }

    bool Queue(const int16_t* samples, int frames) override {
        if (free_.empty()) return false;
        const ALuint b = free_.back();
        free_.pop_back();
        // Two 16-bit samples make 4 bytes a frame, so 1200 frames are 4800 bytes. OpenAL copies
        // them: the caller may reuse `samples` at once.
        alBufferData(b, AL_FORMAT_STEREO16, samples, frames * 4, kAudioSampleRate);
        alSourceQueueBuffers(source_, 1, &b);
        return alGetError() == AL_NO_ERROR;
    }

    bool Play() override {
        ALint state = 0;
        alGetSourcei(source_, AL_SOURCE_STATE, &state);
        // Playing a source that already plays would restart it. A stopped one also starts at the
        // head of its queue, so call TakePlayed first or finished buffers sound again.
        if (state != AL_PLAYING) alSourcePlay(source_);
        return alGetError() == AL_NO_ERROR;
    }

private:
    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    ALuint source_ = 0;
    std::vector<ALuint> buffers_;  // all of them, for deleting
    std::vector<ALuint> free_;     // not queued now
    bool canTellDisconnect_ = false;
    std::string name_;
};

}  // namespace

std::unique_ptr<AlDevice> OpenDefaultAlDevice(int buffers, std::string& error) {
    auto device = std::make_unique<DefaultDevice>();
    if (!device->Open(buffers, error)) return nullptr;
    return device;
}

}  // namespace platform::openal
