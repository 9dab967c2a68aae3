// Finding, making and locking the data folder.
#include "app/DataFolderSetup.h"

#include <iostream>

namespace brewline {

bool OpenDataFolder(const Options& options, std::string& folder, platform::DataFolderLock& lock) {
    std::string folderError;
    folder = platform::ResolveDataFolder(options.dataDir, &folderError);
    // The game still plays; every save retries the folder, so nothing is lost once it can be made.
    if (!folderError.empty()) {
        std::cerr << "brewline: " << folderError
                  << "; the game plays on, but settings and progress are not kept until it can be made\n";
        return true;
    }
    std::string lockError;
    switch (lock.Take(folder, lockError)) {
    case platform::DataFolderLock::Outcome::Held: return true;
    case platform::DataFolderLock::Outcome::InUse:
        std::cerr << "brewline: " << lockError << "; close that game first, or choose another folder with --data-dir\n";
        return false;
    case platform::DataFolderLock::Outcome::Failed:
        std::cerr << "brewline: " << lockError << "; the game plays on, but nothing stops a second game on this folder\n";
        return true;
    }
    return true;
}

}  // namespace brewline
