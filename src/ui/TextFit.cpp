// Breaking a text onto single-line widgets.
#include "ui/TextFit.h"

#include <algorithm>

namespace {

// DejaVu Sans averages a little over half an em per character.
constexpr float kEmPerCharacter = 0.55f;

// Rounds down to whole characters: 225 pixels at size 20 give 225 / 11, so 20. Without a rectangle
// the line counts as practically endless.
size_t CharactersThatFit(const platform::Text& text, float fontSize) {
    const platform::RectTransform* rect = text.rectTransform();
    return rect ? static_cast<size_t>(rect->rect().width / (kEmPerCharacter * fontSize)) : static_cast<size_t>(1e9);
}

}  // namespace

float EstimatedTextWidth(const std::string& text, float fontSize) {
    return static_cast<float>(text.size()) * kEmPerCharacter * fontSize;
}

size_t FitTextToLines(const std::string& full, const std::vector<platform::Text*>& lines, float preferredSize,
                      float minSize) {
    if (lines.empty()) return 0;
    // Each pass breaks the whole text afresh at one size, since a smaller font moves the breaks.
    // The widgets are written only once a size is accepted.
    for (float size = preferredSize;; size -= 1) {
        std::vector<std::string> parts;
        bool fits = true;
        std::string rest = full;
        for (size_t i = 0; i < lines.size(); ++i) {
            const size_t fit = CharactersThatFit(*lines[i], size);
            size_t cut = rest.size();
            // The last line takes all that remains, so it alone can be too long and ask for a
            // smaller font.
            if (i + 1 < lines.size() && rest.size() > fit) {
                // A space right at `fit` still counts: "Hot milk foam" with room for 8 breaks into
                // "Hot milk" and "foam". A word longer than the line is split.
                cut = rest.rfind(' ', fit);
                if (cut == std::string::npos || cut == 0) cut = std::min(fit, rest.size());
            }
            parts.push_back(rest.substr(0, cut));
            rest = cut < rest.size() ? rest.substr(rest[cut] == ' ' ? cut + 1 : cut) : "";
            fits = fits && parts.back().size() <= fit;
        }
        if (!fits && size > minSize) continue;
        size_t used = 0;
        for (size_t i = 0; i < lines.size(); ++i) {
            lines[i]->text = parts[i];
            lines[i]->fontSize = size;
            if (!parts[i].empty()) used = i + 1;
        }
        return used;
    }
}
