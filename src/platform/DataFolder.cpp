// Data-folder resolution.
#include "platform/DataFolder.h"

#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace platform {

// Picks and creates the folder for the game's files, and locks a file inside it to keep a second
// game out. An environment variable that is set but empty counts as unset, and the last resort is
// a folder relative to the working directory. The path is returned even when creating it failed,
// so only `error` tells.
std::string ResolveDataFolder(const std::string& flag, std::string* error) {
    std::string dir = flag;
    if (dir.empty())
        if (const char* env = std::getenv("BREWLINE_DATA_DIR"); env && *env) dir = env;
    if (dir.empty()) {
        if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
            dir = std::string(xdg) + "/brewline";
        else if (const char* home = std::getenv("HOME"); home && *home)
            dir = std::string(home) + "/.local/share/brewline";
        else
            dir = "brewline-data";
    }
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec && error) *error = "cannot create the data folder " + dir + ": " + ec.message();
    return dir;
}

DataFolderLock::Outcome DataFolderLock::Take(const std::string& folder, std::string& error) {
    // Drops a lock already held, so after a failed Take nothing is held.
    Release();
    const std::string path = folder + "/" + kLockFileName;
    // Opened for appending: a lock file is never truncated, and a link in its place is refused.
    FileHandle file = OpenForAppend(path, Links::Refuse, error);
    if (!file.valid()) return Outcome::Failed;
    if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) {
            error = "the data folder " + folder + " is in use by another running game";
            return Outcome::InUse;
        }
        error = "cannot lock " + path + ": " + std::strerror(errno);
        return Outcome::Failed;
    }
    // The flock lasts as long as the open file, so the handle is kept only on success.
    file_ = std::move(file);
    return Outcome::Held;
}

}  // namespace platform
