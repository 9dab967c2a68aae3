// Safe writing and recovering reading of the save file (POSIX file calls for the flushes).
#include "core/save/SaveFileStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

#include "platform/Log.h"
#include "platform/SafeFile.h"

namespace save {

namespace fs = std::filesystem;

const char* ToString(LoadStatus status) {
    switch (status) {
    case LoadStatus::NoSave: return "no save";
    case LoadStatus::Empty: return "empty";
    case LoadStatus::Loaded: return "loaded";
    case LoadStatus::RestoredFromBackup: return "restored from backup";
    case LoadStatus::Unreadable: return "unreadable";
    }
    return "unknown";
}

namespace {

std::string Errno(const std::string& what, const fs::path& file) {
    return what + " " + file.string() + ": " + std::strerror(errno);
}

// Writes the whole buffer to a new file and flushes it to the disk before closing. An old file
// of that name is unlinked, not truncated: it may be another name of the save or the backup.
nrbf::Status WriteDurably(const fs::path& file, const std::vector<std::uint8_t>& bytes) {
    if (::unlink(file.c_str()) != 0 && errno != ENOENT) return nrbf::Error{Errno("cannot replace", file)};
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return nrbf::Error{Errno("cannot create", file)};
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            nrbf::Error error{Errno("cannot write", file)};
            ::close(fd);
            return error;
        }
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0) {
        nrbf::Error error{Errno("cannot flush", file)};
        ::close(fd);
        return error;
    }
    if (::close(fd) != 0) return nrbf::Error{Errno("cannot close", file)};
    return nrbf::Ok();
}

// Makes renames in the folder durable.
nrbf::Status FlushFolder(const fs::path& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return nrbf::Error{Errno("cannot open folder", folder)};
    int rc = ::fsync(fd);
    std::string message = rc != 0 ? Errno("cannot flush folder", folder) : std::string();
    ::close(fd);
    if (rc != 0) return nrbf::Error{message};
    return nrbf::Ok();
}

nrbf::Status Rename(const fs::path& from, const fs::path& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) {
        return nrbf::Error{"cannot rename " + from.string() + " to " + to.string() + ": " + std::strerror(errno)};
    }
    return nrbf::Ok();
}

// True when a name is at `file`, whatever it is (a dangling link included).
bool NameExists(const fs::path& file) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(file, ec));
}

bool IsEmptyFile(const fs::path& file) {
    std::error_code ec;
    return fs::is_regular_file(fs::symlink_status(file, ec)) && fs::file_size(file, ec) == 0 && !ec;
}

}  // namespace

nrbf::Result<std::vector<std::uint8_t>> ReadWholeFile(const fs::path& file, std::uintmax_t maxBytes, platform::Links links) {
    platform::FileProblem problem;  // never blocks on a FIFO or device in the file's place
    int fd = platform::OpenRegularForReading(file.string(), links, problem).Release();
    if (fd < 0) return nrbf::Error{problem.message};
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return nrbf::Error{file.string() + " is not a regular file"};
    }
    if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
        ::close(fd);
        return nrbf::Error{file.string() + " is " + std::to_string(info.st_size) + " bytes, more than a save can be"};
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            nrbf::Error error{Errno("cannot read", file)};
            ::close(fd);
            return error;
        }
        if (n == 0) break;  // the file shrank while being read
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    bytes.resize(done);
    return bytes;
}

nrbf::Result<fs::path> MoveAside(const fs::path& file) {
    for (int n = 1; n < 100000; ++n) {
        fs::path target = file;
        target += ".bad-" + std::to_string(n);
        // link() refuses an existing name, so nothing is ever overwritten.
        if (::link(file.c_str(), target.c_str()) == 0) {
            if (::unlink(file.c_str()) != 0) return nrbf::Error{Errno("cannot remove", file)};
            return target;
        }
        if (errno == EEXIST) continue;
        // No hard links on this file system: rename, after checking the name is free.
        std::error_code ec;
        if (fs::exists(target, ec)) continue;
        if (auto renamed = Rename(file, target); !renamed.ok()) return renamed.error();
        return target;
    }
    return nrbf::Error{"no free name to move " + file.string() + " aside"};
}

SaveFileStore::SaveFileStore(fs::path saveFile, SaveCodec codec) : save_(std::move(saveFile)), codec_(std::move(codec)) {}

fs::path SaveFileStore::Sibling(const std::string& suffix) const {
    fs::path p = save_;
    p += suffix;
    return p;
}

nrbf::Result<DecodedSave> SaveFileStore::ReadSave(const fs::path& file) const {
    auto bytes = ReadWholeFile(file, kMaxFileBytes);
    if (!bytes.ok()) return bytes.error();
    if (bytes->empty()) return nrbf::Error{file.string() + " is empty"};
    auto decoded = codec_.Decode(bytes.value());
    if (!decoded.ok()) return nrbf::Error{file.string() + ": " + decoded.error().ToString()};
    return decoded;
}

nrbf::Status SaveFileStore::MoveObstructionsAside() const {
    // A folder where one of the save's files goes would make every save fail: it is set aside
    // like an unreadable save, never deleted.
    for (const fs::path& file : {save_, tempPath(), backupTempPath(), backupPath()}) {
        std::error_code ec;
        if (!fs::is_directory(fs::symlink_status(file, ec))) continue;
        auto moved = MoveAside(file);
        if (!moved.ok()) return moved.error();
        platform::Log::Warning("save: moved the folder in the way of " + file.string() + " to " + moved->string());
    }
    return nrbf::Ok();
}

nrbf::Status SaveFileStore::Save(const GameData& data) {
    const fs::path temp = tempPath();
    const fs::path backupTemp = backupTempPath();
    auto fail = [&](const nrbf::Error& error) -> nrbf::Status {
        platform::Log::Error("save: " + error.ToString());
        // Partial temporary files (a full disk) are not left behind.
        std::error_code ec;
        fs::remove(temp, ec);
        fs::remove(backupTemp, ec);
        return error;
    };
    std::error_code ec;
    if (!save_.parent_path().empty()) fs::create_directories(save_.parent_path(), ec);
    if (auto cleared = MoveObstructionsAside(); !cleared.ok()) return fail(cleared.error());
    if (auto written = WriteDurably(temp, codec_.Encode(data)); !written.ok()) return fail(written.error());

    // The save being replaced becomes the backup, unless it is not a good one: then the older
    // backup is worth more. The backup is a copy swapped in by rename, so there always is one,
    // and damage to one of the two files never reaches the other.
    if (fs::exists(save_, ec)) {
        auto current = ReadWholeFile(save_, kMaxFileBytes);
        if (current.ok() && !current->empty() && codec_.Decode(current.value()).ok()) {
            if (auto copied = WriteDurably(backupTemp, current.value()); !copied.ok()) return fail(copied.error());
            if (auto renamed = Rename(backupTemp, backupPath()); !renamed.ok()) return fail(renamed.error());
        }
    }
    if (auto renamed = Rename(temp, save_); !renamed.ok()) return fail(renamed.error());
    if (auto flushed = FlushFolder(save_.parent_path()); !flushed.ok()) {
        // The new save is in place; only its durability across a power cut is in doubt.
        platform::Log::Warning("save: " + flushed.error().ToString());
    }
    return nrbf::Ok();
}

LoadReport SaveFileStore::Load() {
    LoadReport report;
    // A missing or empty save beside a backup is not a first launch: the backup is read (an
    // interrupted recovery leaves the bad save moved aside and the backup not yet copied back).
    const bool saveThere = NameExists(save_);
    const bool empty = saveThere && IsEmptyFile(save_);
    bool movedSave = false;
    if (empty) {
        report.problem = save_.string() + " is empty";
    } else if (!saveThere) {
        report.problem = save_.string() + " is missing";
    } else {
        auto decoded = ReadSave(save_);
        if (decoded.ok()) {
            report.status = LoadStatus::Loaded;
            report.data = std::move(decoded->data);
            report.warnings = std::move(decoded->warnings);
            for (const auto& w : report.warnings) platform::Log::Warning("save: " + save_.string() + ": " + w);
            return report;
        }
        report.problem = decoded.error().ToString();
        platform::Log::Error("save: cannot read " + report.problem);
        auto moved = MoveAside(save_);
        movedSave = moved.ok();
        if (moved.ok()) {
            report.movedAside.push_back(moved.value());
            platform::Log::Warning("save: moved the unreadable save to " + moved->string());
        } else {
            platform::Log::Error("save: " + moved.error().ToString());
        }
    }

    const fs::path backup = backupPath();
    if (!NameExists(backup)) {
        report.status = !saveThere ? LoadStatus::NoSave : empty ? LoadStatus::Empty : LoadStatus::Unreadable;
        if (empty) platform::Log::Warning("save: " + report.problem + " and there is no backup; nothing is restored");
        if (!saveThere) report.problem.clear();  // a first launch
        return report;
    }
    if (!saveThere || empty) platform::Log::Warning("save: " + report.problem + "; the backup is read");
    auto fromBackup = ReadSave(backup);
    if (!fromBackup.ok()) {
        report.status = LoadStatus::Unreadable;
        report.problem += "; the backup cannot be read either: " + fromBackup.error().ToString();
        platform::Log::Error("save: cannot read the backup " + fromBackup.error().ToString());
        if (auto movedBackup = MoveAside(backup); movedBackup.ok()) report.movedAside.push_back(movedBackup.value());
        return report;
    }

    report.status = LoadStatus::RestoredFromBackup;
    report.data = std::move(fromBackup->data);
    report.warnings = std::move(fromBackup->warnings);
    platform::Log::Warning("save: restored the save from the backup " + backup.string());
    // Put a copy of the backup back as the save at once, so that a crash before the next save
    // does not lose it. A copy, not a link: damage to one must not reach both.
    if (!saveThere || empty || movedSave) {
        const fs::path temp = tempPath();
        std::error_code ec;
        auto bytes = ReadWholeFile(backup, kMaxFileBytes);
        if (bytes.ok() && WriteDurably(temp, bytes.value()).ok() && Rename(temp, save_).ok()) {
            (void)FlushFolder(save_.parent_path());
        } else {
            fs::remove(temp, ec);
            platform::Log::Warning("save: could not put the backup back in place of " + save_.string());
        }
    }
    return report;
}

}  // namespace save
