// Data-folder resolution.
#include "platform/DataFolder.h"

#include <cstdlib>
#include <filesystem>

namespace platform {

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

}  // namespace platform
