// Where the game keeps its settings, save file and analytics queue.
#pragma once
#include <string>

namespace platform {

/// The data folder: `flag` when given, else $BREWLINE_DATA_DIR, else $XDG_DATA_HOME/brewline, else
/// ~/.local/share/brewline. The folder is created when missing; on failure `error` says why.
std::string ResolveDataFolder(const std::string& flag, std::string* error = nullptr);

/// The file names inside it.
inline constexpr const char* kSettingsFileName = "settings.json";
inline constexpr const char* kAnalyticsFileName = "analytics.jsonl";

}  // namespace platform
