// What the OpenAL output needs of a device: one source playing a queue of buffers. The real one is
// OpenAL's default device; tests give a stand-in that can be absent, stall or go away.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace platform::openal {

class AlDevice {
public:
    virtual ~AlDevice() = default;
    /// The device's own name, for the log.
    virtual std::string name() const = 0;
    /// False once the device says it is gone (unplugged, its server stopped).
    virtual bool Connected() = 0;
    /// How many queued buffers finished playing since the last call (each is free again); -1 on an error.
    virtual int TakePlayed() = 0;
    /// Queues `frames` interleaved 16-bit stereo frames as one buffer behind the others; false on an error.
    virtual bool Queue(const int16_t* samples, int frames) = 0;
    /// Plays the queue if the source stands (at the start, or after it ran dry); false on an error.
    virtual bool Play() = 0;
};

/// Opens the machine's default device with `buffers` buffers to queue; nullptr with `error` set when
/// there is none or it refuses. The sound libraries' own complaints stay off the terminal.
std::unique_ptr<AlDevice> OpenDefaultAlDevice(int buffers, std::string& error);

}  // namespace platform::openal
