// Where the game keeps its settings, save file and analytics queue.
#pragma once
#include <string>

#include "platform/SafeFile.h"

namespace platform {

/// The data folder: `flag` when given, else $BREWLINE_DATA_DIR, else $XDG_DATA_HOME/brewline, else
/// ~/.local/share/brewline. The folder is created when missing; on failure `error` says why.
std::string ResolveDataFolder(const std::string& flag, std::string* error = nullptr);

/// The file names inside it.
inline constexpr const char* kSettingsFileName = "settings.json";
inline constexpr const char* kAnalyticsFileName = "analytics.jsonl";
inline constexpr const char* kLockFileName = "brewline.lock";

/// An advisory lock on the data folder, so that two games never play on one folder. The system
/// releases it when the process ends, however it ends, so a killed game leaves no stale lock.
class DataFolderLock {
public:
    enum class Outcome {
        Held,    // this game has the folder
        InUse,   // another running game holds it
        Failed,  // the lock file cannot be made (an unwritable folder): nothing is held
    };
    /// Takes the lock on `folder` without waiting; `error` says why when it is not held.
    [[nodiscard]] Outcome Take(const std::string& folder, std::string& error);
    bool held() const { return file_.valid(); }
    /// Lets the folder go (also done when the lock is destroyed).
    void Release() { file_.Close(); }

private:
    FileHandle file_;
};

}  // namespace platform
