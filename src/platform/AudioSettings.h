// The player's audio settings, kept in the settings file: the sound and music volumes (0 to 100).
// The pause menu's sliders read and write them here; the audio follows whatever the file holds.
#pragma once
#include "platform/Settings.h"

namespace platform {

/// The two volume buses: every cue plays on Sound, the background loop on Music.
enum class AudioBus { Sound, Music };

inline constexpr const char* kSoundVolumeKey = "sound_volume";
inline constexpr const char* kMusicVolumeKey = "music_volume";
inline constexpr int kDefaultSoundVolume = 100;
inline constexpr int kDefaultMusicVolume = 70;
inline constexpr int kMaxVolume = 100;

/// The bus's volume from the settings, 0 to 100; a missing key reads as the default.
int GetVolume(const Settings& settings, AudioBus bus);
/// Stores the bus's volume, clamped to 0 to 100.
void SetVolume(Settings& settings, AudioBus bus, int volume);
/// Checks the stored volumes once (at start-up): a value that is not an integer from 0 to 100 is
/// replaced by the default with one warning naming the file and the field. Returns true when all were good.
bool RepairVolumes(Settings& settings);

}  // namespace platform
