// Showing a cup's refusals.
#include "cups/CupNotes.h"

#include "cups/CupController.h"
#include "recipes/Recipe.h"
#include "ui/FloatingNotes.h"

namespace cup_notes {
namespace {
// A cup's note stands this far above the cup's base (world units), clear of its rim.
constexpr float kAboveCup = 0.75f;
}  // namespace

std::string NeedsSize(CupType size) {
    const std::string label = CupSizeLabel(size);
    return label.empty() ? std::string(kNotForCups) : "needs a " + label;
}

void RefuseAt(const std::string& text, platform::Vector3 at) {
    if (text.empty()) return;
    if (FloatingNotes* notes = FloatingNotes::Existing()) notes->Show(text, at, kRefusalColor);
}

void Refuse(const CupController& cup, const std::string& text) {
    RefuseAt(text, cup.transform().position() + platform::Vector3(0, kAboveCup, 0));
}

}  // namespace cup_notes
