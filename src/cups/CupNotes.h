// What a cup says when it refuses something: the short texts shown at the drop point, and the call
// that shows one just above a cup (through the floating notes, when the scene has them).
#pragma once
#include <string>

#include "core/SharedTypes.h"
#include "platform/Math.h"

class CupController;

namespace cup_notes {

inline constexpr const char* kStillPouring = "still pouring";
inline constexpr const char* kCupFull = "cup full";
inline constexpr const char* kNotOnWorkingHolder = "put it on a working holder";
inline constexpr const char* kNotForCups = "not for cups";
/// The colour of every refusal.
inline constexpr platform::Color kRefusalColor{1.0f, 0.42f, 0.32f, 1};

/// "needs a large cup" for the size that takes an ingredient.
std::string NeedsSize(CupType size);
/// Shows `text` as a refusal at the world point `at`.
void RefuseAt(const std::string& text, platform::Vector3 at);
/// Shows `text` as a refusal just above the cup.
void Refuse(const CupController& cup, const std::string& text);

}  // namespace cup_notes
