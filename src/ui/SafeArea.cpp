// The safe-area fit.
#include "ui/SafeArea.h"

#include "platform/GameObject.h"
#include "platform/Ui.h"
#include "platform/World.h"

// Refits only when the screen's version has moved on since the last fit.
void SafeArea::Update() {
    if (gameObject().world().screen().version != fittedVersion_) Fit();
}

void SafeArea::Fit() {
    auto* rect = gameObject().GetComponent<platform::RectTransform>();
    if (!rect) return;
    const platform::Screen& screen = gameObject().world().screen();
    // Noted before the size check, so a screen without a size is skipped until its version
    // changes.
    fittedVersion_ = screen.version;
    if (screen.width <= 0 || screen.height <= 0) return;
    const float w = static_cast<float>(screen.width);
    const float h = static_cast<float>(screen.height);
    // A 1000 wide screen with safeX 50 and safeWidth 900 gives anchors from 0.05 to 0.95.
    rect->SetAnchors({screen.safeX / w, screen.safeY / h},
                     {(screen.safeX + screen.safeWidth) / w, (screen.safeY + screen.safeHeight) / h});
}
