// Short world-space texts that tell the player what just happened, where it happened: why a drop
// was refused, that a cup is busy, how a serve was judged and what it paid. A note rises a little,
// stays a moment, fades out and frees its text for the next one; notes face the main camera. A new
// note close to one still showing replaces it, so a repeated refusal never piles up.
#pragma once
#include <string>
#include <vector>

#include "core/MonoSingleton.h"
#include "platform/Math.h"
#include "platform/Ui.h"

class FloatingNotes : public MonoSingleton<FloatingNotes> {
public:
    static constexpr const char* kClassName = "FloatingNotes";
    /// Notes closer than this (world units) to a new one are replaced by it.
    static constexpr float kReplaceDistance = 0.4f;
    /// The last part of a note's life (seconds) in which it fades out.
    static constexpr float kFadeSeconds = 0.3f;

    float seconds = 1.6f;  // how long a note stays when the caller gives no time
    float rise = 0.3f;     // world units a note climbs over its life
    float fontSize = 30;   // pixels; a world text shows 0.01 world units per pixel
    platform::Color outline{0.1f, 0.08f, 0.06f, 1};  // the dark backing drawn behind each note

    /// One note on show.
    struct Note {
        platform::Ref<platform::GameObject> obj;
        platform::Ref<platform::Text> text;
        platform::Ref<platform::Text> shadow;
        platform::Vector3 from{0};
        platform::Color color{1, 1, 1, 1};
        float age = 0;
        float life = 0;
    };

    void Init() override;
    /// Shows `text` at the world point `at` in `color` for `life` seconds (0: `seconds`).
    void Show(const std::string& text, platform::Vector3 at, platform::Color color, float life = 0);
    /// The texts on show now, oldest first.
    std::vector<std::string> Showing() const;
    /// The note on show with this text, or nullptr.
    const Note* Find(const std::string& text) const;

    /// Ages, lifts, fades and turns the notes; after the frame's updates, so a note shown this frame
    /// is placed before it is drawn.
    void LateUpdate() override;
    std::string TypeName() const override { return kClassName; }

private:
    Note& FreeNote();
    std::vector<Note> notes_;
};
