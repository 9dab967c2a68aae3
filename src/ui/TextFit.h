// Fitting a text into single-line text widgets: it breaks at words from one line onto the next,
// and a text too long for all of them gets a smaller font.
#pragma once
#include <string>
#include <vector>

#include "platform/Ui.h"

/// Shows `full` across `lines` (each a one-line text, top first), breaking at words; the font size
/// goes down from `preferredSize` until the text fits, but not below `minSize`. Lines left over are
/// emptied. Returns how many lines show text.
size_t FitTextToLines(const std::string& full, const std::vector<platform::Text*>& lines, float preferredSize,
                      float minSize = 11);
/// The width in pixels that `text` takes on one line at `fontSize` (DejaVu Sans' average advance).
float EstimatedTextWidth(const std::string& text, float fontSize);
