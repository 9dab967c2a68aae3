// The data folder of a run: found (flag, environment or desktop default), made, and locked so that
// no second game plays on it at the same time.
#pragma once
#include <string>

#include "app/Options.h"
#include "platform/DataFolder.h"

namespace brewline {

/// The exit status of a game refused because another running game holds its data folder.
inline constexpr int kExitDataFolderInUse = 4;

/// Resolves and locks the run's data folder into `folder` and `lock`, telling on stderr what cannot
/// be done. False when another running game holds the folder: the caller exits with
/// kExitDataFolderInUse. A folder that cannot be made or locked still plays (without keeping progress
/// until it can be).
[[nodiscard]] bool OpenDataFolder(const Options& options, std::string& folder, platform::DataFolderLock& lock);

}  // namespace brewline
