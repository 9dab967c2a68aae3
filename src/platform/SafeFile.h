// Opening the game's files so that an odd file cannot hurt it: a symbolic link in the data folder is
// never followed or written through, a FIFO or device is refused without blocking on it, and a
// file the game writes is one it created itself, never something truncated in place.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

/// Whether a symbolic link at the path itself is followed. Files of the data folder refuse links;
/// a file the player names on the command line may be one.
enum class Links { Refuse, Follow };

/// Owns a file descriptor; closes it when it goes. Reads as invalid when no file is open.
class FileHandle {
public:
    FileHandle() = default;
    explicit FileHandle(int fd) : fd_(fd) {}
    FileHandle(FileHandle&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    FileHandle& operator=(FileHandle&& other) noexcept;
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle() { Close(); }

    bool valid() const { return fd_ >= 0; }
    int get() const { return fd_; }
    /// Hands the descriptor over to the caller, who closes it.
    int Release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    void Close();

private:
    int fd_ = -1;
};

/// What went wrong opening or reading a file; `missing` when there is nothing at the path.
struct FileProblem {
    std::string message;  // names the file
    bool missing = false;
};

/// Opens `path` for reading when it is a regular file. Never blocks: a FIFO, device or folder is
/// refused, and so is a symbolic link unless `links` follows it.
[[nodiscard]] FileHandle OpenRegularForReading(const std::string& path, Links links, FileProblem& problem);

/// The whole content of the regular file `path` when it has at most `maxBytes`; false with `problem`
/// otherwise (a larger file is refused before anything is read).
[[nodiscard]] bool ReadRegularFile(const std::string& path, std::size_t maxBytes, Links links, std::string& bytes,
                                   FileProblem& problem);

/// Creates `path` as a new, empty file for writing. Whatever had that name is unlinked first (a link is
/// removed, never followed), so nothing is ever truncated in place.
[[nodiscard]] FileHandle CreateNewFile(const std::string& path, std::string& error);

/// Opens the regular file `path` for appending, creating it when missing and never truncating it. A
/// FIFO or other non-regular file is refused without blocking, and so is a link unless `links`
/// follows it.
[[nodiscard]] FileHandle OpenForAppend(const std::string& path, Links links, std::string& error);

/// Writes all of `bytes` (retrying short writes); false with `error` naming `path` when it cannot.
[[nodiscard]] bool WriteAll(const FileHandle& file, std::string_view bytes, const std::string& path, std::string& error);

}  // namespace platform
