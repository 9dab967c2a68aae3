// The audio settings.
#include "platform/AudioSettings.h"

#include <algorithm>
#include <string>

#include "platform/Log.h"

namespace platform {
namespace {

// Reads, stores and repairs the two volumes, with the settings key and the fallback chosen by bus.
// Reading checks the range itself, so a bad stored value does no harm even before RepairVolumes
// has run.
const char* KeyOf(AudioBus bus) { return bus == AudioBus::Sound ? kSoundVolumeKey : kMusicVolumeKey; }
int DefaultOf(AudioBus bus) { return bus == AudioBus::Sound ? kDefaultSoundVolume : kDefaultMusicVolume; }

}  // namespace

int GetVolume(const Settings& settings, AudioBus bus) {
    const int v = settings.GetInt(KeyOf(bus), DefaultOf(bus));
    // Out of range falls back instead of clamping: a stored 150 for Music reads as 70, while
    // SetVolume given 150 stores 100.
    return v < 0 || v > kMaxVolume ? DefaultOf(bus) : v;
}

void SetVolume(Settings& settings, AudioBus bus, int volume) {
    const int v = std::clamp(volume, 0, kMaxVolume);
    if (settings.HasKey(KeyOf(bus)) && settings.GetInt(KeyOf(bus), -1) == v) return;  // no rewrite for a drag that stays
    settings.SetInt(KeyOf(bus), v);
}

bool RepairVolumes(Settings& settings) {
    bool good = true;
    for (AudioBus bus : {AudioBus::Sound, AudioBus::Music}) {
        const char* key = KeyOf(bus);
        if (!settings.HasKey(key)) continue;
        // The fallback -1 lies outside the range, so a key that is present but yields it gets
        // repaired.
        const int v = settings.GetInt(key, -1);
        if (v >= 0 && v <= kMaxVolume) continue;
        const std::string file = settings.filePath().empty() ? std::string("the settings") : settings.filePath();
        Log::Warning("Settings file " + file + ": field \"" + key + "\" should be an integer from 0 to 100; using " +
                     std::to_string(DefaultOf(bus)));
        settings.SetInt(key, DefaultOf(bus));
        good = false;
    }
    return good;
}

}  // namespace platform
