// The typewriter text.
#include "ui/TextWritingEffect.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "platform/World.h"
#include "tween/Timetable.h"

namespace {

// Bytes of the UTF-8 character starting with `lead` (a stray continuation byte counts alone).
size_t CharacterLength(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

}  // namespace

void TextWritingEffect::WriteText(platform::Text* displayText, const std::string& fullText, float delay) {
    if (!displayText) return;
    StartCoroutine(Write(*displayText, fullText, delay).Anchor(this).Anchor(displayText));
}

platform::Task TextWritingEffect::Write(platform::Ref<platform::Text> displayText, std::string fullText, float delay) {
    platform::World& world = gameObject().world();
    Timetable timetable(world.time());
    displayText->text.clear();
    // Whole characters, never half of a multi-byte one.
    for (size_t i = 0; i < fullText.size();) {
        const size_t n = std::min(CharacterLength(static_cast<unsigned char>(fullText[i])), fullText.size() - i);
        if (!displayText) co_return;
        displayText->text.append(fullText, i, n);
        i += n;
        co_await timetable.Next(world.time(), delay);
    }
}
