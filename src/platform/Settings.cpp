// The settings file.
#include "platform/Settings.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/Log.h"
#include "platform/SafeFile.h"

namespace platform {
namespace fs = std::filesystem;

// The bytes go to a temporary name in the same folder, so the rename stays within one file system
// and `path` keeps its old content until then. Each failure after the temporary file is created
// removes it again.
std::string WriteFileAtomically(const std::string& path, const std::string& bytes) {
    const fs::path target(path);
    const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    const std::string tmp = path + ".tmp";
    std::string err;
    FileHandle file = CreateNewFile(tmp, err);
    if (!file.valid()) return err;
    if (!WriteAll(file, bytes, tmp, err)) {
        file.Close();
        ::unlink(tmp.c_str());
        return err;
    }
    // The content must reach the disk before the rename, or a crash could leave the final name on
    // an incomplete file.
    if (::fsync(file.get()) != 0) {
        // The message is built before closing and unlinking, as either may change errno.
        err = "cannot flush " + tmp + ": " + std::strerror(errno);
        file.Close();
        ::unlink(tmp.c_str());
        return err;
    }
    file.Close();
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        err = "cannot rename " + tmp + " to " + path + ": " + std::strerror(errno);
        ::unlink(tmp.c_str());
        return err;
    }
    // The rename itself is a change to the folder, so that is flushed too. A failure here is not
    // reported: the new file is already in place.
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return {};
}

// Names are probed first because a rename would replace an existing file. With "corrupt-1" taken,
// the file becomes "corrupt-2"; after 9999 taken names the result is empty.
std::string MoveAside(const std::string& path, const std::string& tag) {
    for (int n = 1; n < 10000; ++n) {
        std::string candidate = path + "." + tag + "-" + std::to_string(n);
        std::error_code ec;
        if (fs::exists(fs::symlink_status(candidate, ec))) continue;  // a dangling link is taken too
        fs::rename(path, candidate, ec);
        // A failed rename ends the search instead of trying the next number.
        return ec ? std::string() : candidate;
    }
    return {};
}

Settings::Settings(std::string filePath) : filePath_(std::move(filePath)) { Load(); }

void Settings::Load() {
    if (filePath_.empty()) return;
    std::string text;
    FileProblem unreadable;
    // A file that is too large, a link or otherwise unreadable is treated like a corrupt one; only
    // a missing file passes silently.
    if (!ReadRegularFile(filePath_, kMaxFileBytes, Links::Refuse, text, unreadable)) {
        if (unreadable.missing) return;  // a first launch
        MoveAsideCorrupt(unreadable.message);
        return;
    }
    // With exceptions off, a syntax error comes back as a discarded value, tested below.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    std::string problem;
    if (j.is_discarded() || !j.is_object()) {
        problem = "not a JSON object";
    } else {
        for (auto& [key, value] : j.items()) {
            if (value.is_number_integer() && value.get<int64_t>() >= INT32_MIN && value.get<int64_t>() <= INT32_MAX)
                values_[key] = static_cast<int>(value.get<int64_t>());
            else if (value.is_string())
                values_[key] = value.get<std::string>();
            else {
                // One bad field, such as a boolean or 1.5, rejects the whole file; the values
                // already read are cleared in MoveAsideCorrupt.
                problem = "field \"" + key + "\" is neither a 32-bit integer nor a string";
                break;
            }
        }
    }
    if (!problem.empty()) MoveAsideCorrupt(problem);
}

void Settings::MoveAsideCorrupt(const std::string& problem) {
    // Cleared whether or not the move succeeds, so no half-loaded settings remain.
    values_.clear();
    movedAside_ = MoveAside(filePath_, "corrupt");
    Log::Warning("Settings file " + filePath_ + " is corrupt (" + problem + "); it was moved to " +
                 (movedAside_.empty() ? std::string("nowhere (move failed)") : movedAside_) +
                 " and the game starts with empty settings.");
}

void Settings::Write() {
    // Without a path nothing can fail, so `lastWriteOk_` stays true.
    if (filePath_.empty()) return;
    nlohmann::json j = nlohmann::json::object();
    for (auto& [key, value] : values_) {
        if (std::holds_alternative<int>(value))
            j[key] = std::get<int>(value);
        else
            j[key] = std::get<std::string>(value);
    }
    const std::string err = WriteFileAtomically(filePath_, j.dump(2) + "\n");
    // Logged only for the first failure in a row; a successful write arms it again.
    if (!err.empty() && lastWriteOk_) Log::Error("Settings could not be saved: " + err);
    lastWriteOk_ = err.empty();
}

int Settings::GetInt(std::string_view key, int defaultValue) const {
    auto it = values_.find(key);
    // A key holding a string counts as absent here, and GetString does the same with an integer.
    if (it == values_.end() || !std::holds_alternative<int>(it->second)) return defaultValue;
    return std::get<int>(it->second);
}

void Settings::Changed(bool changed) {
    // After a failed write, setting even an unchanged value tries again, and the version goes up
    // with it.
    if (!changed && lastWriteOk_) return;
    ++version_;
    Write();
}

void Settings::SetInt(const std::string& key, int value) {
    auto it = values_.find(key);
    // Compared before the assignment below overwrites the old value. The type counts too: the
    // integer 1 replacing the string "1" is a change.
    const bool changed = it == values_.end() || it->second != Value(value);
    values_[key] = value;
    Changed(changed);
}

std::string Settings::GetString(const std::string& key, const std::string& defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end() || !std::holds_alternative<std::string>(it->second)) return defaultValue;
    return std::get<std::string>(it->second);
}

void Settings::SetString(const std::string& key, const std::string& value) {
    auto it = values_.find(key);
    const bool changed = it == values_.end() || it->second != Value(value);
    values_[key] = value;
    Changed(changed);
}

void Settings::DeleteKey(const std::string& key) {
    // Deleting an absent key does nothing, not even retry a failed write.
    if (values_.erase(key)) Changed(true);
}

void Settings::DeleteAll() {
    values_.clear();
    // Writes an empty object even when there were no values.
    Changed(true);
}

}  // namespace platform
