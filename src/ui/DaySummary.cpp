// The day-complete panel's summary line.
#include "ui/DaySummary.h"

#include "flow/GameplayManager.h"
#include "platform/Ui.h"
#include "platform/World.h"

namespace {

// Refresh gathers the day's figures and Describe puts them into the format through this helper.
// The search resumes after the inserted text, so a replacement containing its own placeholder is
// not expanded again. The searched text must not be empty, since an empty one matches everywhere
// and the loop would not end.
void ReplaceAll(std::string& s, const std::string& from, const std::string& to) {
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
}

}  // namespace

std::string DaySummary::Describe(int served, int perfect, const std::string& earned) const {
    std::string out = format;
    ReplaceAll(out, "{served}", std::to_string(served));
    ReplaceAll(out, "{perfect}", std::to_string(perfect));
    ReplaceAll(out, "{earned}", earned);
    return out;
}

void DaySummary::Refresh() {
    platform::Text* text = summaryText.Get();
    if (!text) return;
    const GameplayManager* gameplay = GameplayManager::Existing();
    const std::optional<std::string> earned = earnedToday();
    if (!gameplay || !earned) {
        // Clearing keeps an earlier line from staying on the panel.
        text->text.clear();
        return;
    }
    text->text = Describe(gameplay->customersServed, gameplay->perfectServes(), *earned);
}
