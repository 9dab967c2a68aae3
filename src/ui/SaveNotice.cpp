// The save notices on the menu and over the play screen.
#include "ui/SaveNotice.h"

#include "flow/DataManager.h"
#include "platform/GameObject.h"
#include "platform/World.h"
#include "ui/TextFit.h"

namespace {

constexpr float kLineSpacing = 1.3f;  // line height in font sizes

}  // namespace

void SaveNotice::Start() {
    data_ = DataManager::Existing();
    Refresh();
}

void SaveNotice::OnEnable() {
    // The panel shows again after the scene was built: the data manager is there by now.
    if (!data_) data_ = DataManager::Existing();
}

std::string SaveNotice::Notice() const {
    // A failing save goes first: the progress at risk is the player's now. What the load found
    // shows again once a save succeeds.
    std::string failure = DataManager::SaveFailureNotice();
    if (!failure.empty() || !tellsLoad) return failure;
    return data_ ? data_->PlayerNotice() : std::string();
}

void SaveNotice::Refresh() {
    const std::string text = Notice();
    if (text == shown_) return;
    shown_ = text;
    if (box) box->SetActive(!text.empty());
    if (!text.empty()) Show(text);
}

void SaveNotice::Show(const std::string& text) {
    std::vector<platform::Text*> shown;
    for (const auto& line : lines)
        if (line) shown.push_back(line.Get());
    if (shown.empty()) return;
    if (preferredFontSize_ == 0) preferredFontSize_ = shown.front()->fontSize;
    // Each line spans the text area's width (which the fitting measures), one line height tall.
    for (platform::Text* line : shown)
        if (platform::RectTransform* rect = line->rectTransform()) rect->SetAnchors({0, 0.5f}, {1, 0.5f});
    const size_t used = FitTextToLines(text, shown, preferredFontSize_);
    const float lineHeight = shown.front()->fontSize * kLineSpacing;
    for (size_t i = 0; i < shown.size(); ++i) {
        platform::RectTransform* rect = shown[i]->rectTransform();
        if (!rect) continue;
        rect->SetSizeDelta({0, lineHeight});
        rect->SetAnchoredPosition({0, (static_cast<float>(used) * 0.5f - 0.5f - static_cast<float>(i)) * lineHeight});
    }
}
