// The engine's audio.
#include "platform/Audio.h"

#include <algorithm>
#include <cmath>

#include "platform/Camera.h"
#include "platform/Log.h"

namespace platform {
namespace {
// The variation stream: the run's seed, moved away from the gameplay stream's.
constexpr uint64_t kVariationSalt = 0x5eed50d0a0d10ull;
// How far off-centre a placed cue may pan (fully to one side sounds unnatural in a room).
constexpr float kPanWidth = 0.8f;
// Volumes follow a square law, so 50 on a slider sounds about half as loud.
float Curve(int volume) {
    // Half of kMaxVolume gives 0.5 * 0.5 = 0.25, and full volume gives 1.
    const float v = static_cast<float>(volume) / kMaxVolume;
    return v * v;
}
}  // namespace

// Starts on a null output, and SetOutput swaps one in for nullptr, so output_ can be used without
// a check.
Audio::Audio(World& world)
    : world_(world), output_(std::make_unique<NullAudioOutput>()), variation_(world.seed() ^ kVariationSalt) {}

Audio::~Audio() {
    // There is no caller left to return the error to, so it is logged.
    const std::string err = output_->Close();
    if (!err.empty()) Log::Error("Audio: " + err);
}

Audio& Audio::instance() { return World::Current().system<Audio>(); }

Audio* Audio::Existing() { return World::Exists() ? World::Current().findSystem<Audio>() : nullptr; }

std::string Audio::SetOutput(std::unique_ptr<AudioOutput> output) {
    std::string err = output_->Close();
    output_ = output ? std::move(output) : std::make_unique<NullAudioOutput>();
    // The bank is fetched at the first output that mixes and kept for later ones.
    if (output_->mixes() && !bank_) {
        bank_ = &SoundBank::Get();
        Log::Debug("Audio: " + std::to_string(kCueCount) + " sounds synthesised in " +
                   std::to_string(static_cast<int>(std::lround(bank_->buildMilliseconds()))) + " ms");
    }
    // Music asked for while nothing was mixed has no voice yet. The flag is cleared first because
    // StartMusic returns at once while it is set.
    if (output_->mixes() && musicWanted_ && !mixer_.Playing(music_)) {
        musicWanted_ = false;
        StartMusic();
    }
    return err;
}

float Audio::PanOf(const Vector3& position) const {
    const Camera* camera = Camera::main();
    if (!camera || camera->pixelWidth() <= 0) return 0;
    const Vector3 screen = camera->WorldToScreenPoint(position);
    // Maps 0 to the screen's width onto -1 to 1: on a screen 1000 wide, x = 750 gives 0.5, and 0.4
    // after kPanWidth. Places past either edge stay at 0.8 to that side.
    float pan = 2.0f * screen.x / camera->pixelWidth() - 1.0f;
    if (screen.z < 0) pan = -pan;  // behind the camera, mirrored
    return std::clamp(pan, -1.0f, 1.0f) * kPanWidth;
}

Audio::Voice Audio::Start(Cue cue, const Vector3* position, float seconds) {
    const CueStyle& style = StyleOf(cue);
    // The variation is drawn for every cue, mixed or not, so the stream runs the same either way.
    const float pitch = 1.0f + style.pitchSpread * (2.0f * variation_.Value() - 1.0f);
    // Logged before the output is checked, so silent runs record their cues too.
    if (logCues_)
        cueLog_.push_back({world_.time(), world_.frameCount(), cue, position != nullptr, style.sustained ? seconds : 0.0f});
    if (!bank_ || !output_->mixes()) return 0;
    VoiceParams p;
    p.sound = &bank_->Sound(cue);
    p.bus = cue == Cue::Music ? AudioBus::Music : AudioBus::Sound;
    p.gain = style.gain;
    p.pan = position ? PanOf(*position) : 0.0f;
    p.rate = pitch;
    p.loop = style.sustained || cue == Cue::Music;
    p.group = static_cast<int>(cue);
    p.groupLimit = style.maxAtOnce;
    if (style.sustained) {
        // A sustained cue started by Play or PlayFlat arrives with 0 seconds, and the floor still
        // gives it a short length.
        p.duration = std::max(seconds, 0.05f);
        p.fadeIn = 0.04f;
        // A pour rises as the vessel fills.
        if (cue == Cue::Pour) {
            p.rate = 0.85f * pitch;
            p.rateEnd = 1.3f * pitch;
        }
    }
    if (cue == Cue::Music) p.fadeIn = 1.0f;
    const Voice v = mixer_.Start(p);
    // Remembered so that OnLateFrame can pan the voice again while it plays.
    if (v && position) placed_.push_back({v, *position});
    return v;
}

Audio::Voice Audio::Play(Cue cue, const Vector3& position) { return Start(cue, &position, 0); }
Audio::Voice Audio::PlayFlat(Cue cue) { return Start(cue, nullptr, 0); }
Audio::Voice Audio::Hold(Cue cue, const Vector3& position, float seconds) { return Start(cue, &position, seconds); }

void Audio::Stop(Voice voice, float fadeSeconds) { mixer_.Stop(voice, fadeSeconds); }

void Audio::StartMusic() {
    if (musicWanted_) return;
    // Stays set even when Start gives 0, which is how SetOutput knows to start the music later.
    musicWanted_ = true;
    music_ = Start(Cue::Music, nullptr, 0);
}

void Audio::StopMusic() {
    // Cleared so that a later change of output does not bring the music back.
    musicWanted_ = false;
    mixer_.Stop(music_, 0.5f);
    music_ = 0;
}

float Audio::soundGain() const {
    // A pause silences the bus unless the pause menu is open, while mute and lost focus silence it
    // either way.
    if (muted_ || !focused_ || (paused_ && !menuPause_)) return 0;
    return Curve(GetVolume(world_.settings(), AudioBus::Sound));
}

float Audio::musicGain() const {
    if (muted_ || !focused_ || (paused_ && !menuPause_)) return 0;
    return Curve(GetVolume(world_.settings(), AudioBus::Music)) * (menuPause_ ? kMenuMusicGain : 1.0f);
}

void Audio::PreviewVolume(AudioBus bus) {
    if (bus == AudioBus::Sound) mixer_.SetBusGainNow(AudioBus::Sound, soundGain());
}

void Audio::DropOutput(const std::string& why) {
    // Logged first, because SetOutput replaces the output that is being described.
    Log::Warning("Audio: " + output_->Describe() + " " + why + "; the game plays on silently");
    SetOutput(nullptr);
}

void Audio::PlayOut(float seconds) {
    constexpr float kStep = 1.0f / 60.0f;
    // The small margin keeps rounding in t from adding a step: one second gives 60 steps.
    for (float t = 0; t + 1e-4f < seconds; t += kStep) OnLateFrame(kStep);
}

void Audio::OnLateFrame(float dt) {
    if (!output_->mixes()) return;
    mixer_.SetBusGain(AudioBus::Sound, soundGain());
    mixer_.SetBusGain(AudioBus::Music, musicGain());
    // Placed cues follow the camera as it moves.
    placed_.erase(std::remove_if(placed_.begin(), placed_.end(), [&](const Placed& p) { return !mixer_.Playing(p.voice); }),
                  placed_.end());
    for (const Placed& p : placed_) mixer_.SetPan(p.voice, PanOf(p.position));
    const int wanted = output_->FramesWanted(dt);
    // A negative count means the output is gone; return, as output_ is now the null one. Zero just
    // means that it needs nothing this frame.
    if (wanted < 0) {
        DropOutput("was lost");
        return;
    }
    if (wanted == 0) return;
    // Two samples per frame, so 800 frames need 1600. The block only grows and is reused from
    // frame to frame.
    if (block_.size() < static_cast<size_t>(wanted) * 2) block_.resize(static_cast<size_t>(wanted) * 2);
    mixer_.Render(block_.data(), wanted);
    if (!output_->Write(block_.data(), wanted)) DropOutput("was lost");
}

}  // namespace platform
