// The scroll-to-top behaviour.
#include "ui/AutoSizeScrollContainer.h"

// The normalized position runs from 0 at the bottom to 1 at the top.
void AutoSizeScrollContainer::OnEnable() {
    if (scrollRect) scrollRect->SetVerticalNormalizedPosition(1);
}
