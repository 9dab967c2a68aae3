// How a run ends when the game could not save: the player or the calling script must know that
// the disk does not hold what the game showed.
#pragma once

namespace brewline {

/// The exit status of a run in which any save failed.
inline constexpr int kExitSaveFailed = 3;

/// kExitSaveFailed after saying on stderr why the first failing save failed, when a save of this
/// run failed (call it before the World ends); 0 otherwise.
int SaveFailureExit();

}  // namespace brewline
