// The audio device paused while the game is away (a hidden page): its sound stops at once and its
// clock stands, so no queued buffer is used up meanwhile; resumed, it plays on from there.
#pragma once

namespace platform::openal {

/// Pauses (true) or resumes the device of OpenAL's current context (ALC_SOFT_pause_device); nothing
/// happens without a context or where the device cannot pause.
void SuspendCurrentDevice(bool suspended);

}  // namespace platform::openal
