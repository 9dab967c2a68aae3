// Pausing the device.
#include "platform/openal/DeviceSuspend.h"

#include <AL/alc.h>

#ifdef __EMSCRIPTEN__
// emscripten's OpenAL has ALC_SOFT_pause_device under these names (its browser audio context is
// suspended and resumed).
extern "C" void emscripten_alcDevicePauseSOFT(ALCdevice* device);
extern "C" void emscripten_alcDeviceResumeSOFT(ALCdevice* device);
#endif

namespace platform::openal {

void SuspendCurrentDevice(bool suspended) {
    ALCcontext* context = alcGetCurrentContext();
    ALCdevice* device = context ? alcGetContextsDevice(context) : nullptr;
    if (!device) return;
#ifdef __EMSCRIPTEN__
    if (suspended) emscripten_alcDevicePauseSOFT(device);
    else emscripten_alcDeviceResumeSOFT(device);
#else
    if (alcIsExtensionPresent(device, "ALC_SOFT_pause_device") != ALC_TRUE) return;
    using PauseCall = void (*)(ALCdevice*);
    auto call = reinterpret_cast<PauseCall>(alcGetProcAddress(device, suspended ? "alcDevicePauseSOFT" : "alcDeviceResumeSOFT"));
    if (call) call(device);
#endif
}

}  // namespace platform::openal
