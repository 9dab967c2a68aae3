// Safe opening of files (POSIX calls: O_NOFOLLOW, O_NONBLOCK and O_EXCL do what streams cannot).
#include "platform/SafeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {
namespace {

// Opens, reads, creates and appends to files through raw descriptors, accepting only regular files
// when opening existing ones. An open never waits on a pipe: it is made non-blocking, the
// descriptor is examined, and normal blocking is then restored. Failures come back as an invalid
// handle or false with a message built from errno, which must therefore be read before another
// call changes it.
std::string Errno(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
}

// After a non-blocking open, a regular file is read and written as usual again.
bool CheckRegular(int fd, const std::string& path, std::string& error) {
    // Examines the open descriptor rather than the path, so the answer is about the file in hand
    // even if the name now points elsewhere.
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        error = Errno("cannot examine", path);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        error = path + " is not a regular file";
        return false;
    }
    // Only the non-blocking bit is cleared; others, such as append, stay set.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return true;
}

// Must be called straight after the failed open, while errno still belongs to it.
std::string OpenError(const std::string& what, const std::string& path) {
    // ELOOP is what O_NOFOLLOW gives for a link; ENXIO a FIFO that nobody reads.
    if (errno == ELOOP) return path + " is a symbolic link, which the game does not follow";
    if (errno == ENXIO) return path + " is not a regular file";
    return Errno(what, path);
}

}  // namespace

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
    // Without this test, moving a handle onto itself would close its own descriptor.
    if (this != &other) {
        Close();
        fd_ = other.fd_;
        // The source gives up the descriptor, so that only one handle ever closes it.
        other.fd_ = -1;
    }
    return *this;
}

void FileHandle::Close() {
    if (fd_ >= 0) ::close(fd_);
    // -1 marks an empty handle and makes a second Close do nothing.
    fd_ = -1;
}

FileHandle OpenRegularForReading(const std::string& path, Links links, FileProblem& problem) {
    // Without O_NONBLOCK, opening a FIFO would wait for a writer. O_NOFOLLOW concerns only the
    // last part of the path; links among its directories are still followed.
    const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | (links == Links::Refuse ? O_NOFOLLOW : 0);
    FileHandle file(::open(path.c_str(), flags));
    if (!file.valid()) {
        // Lets the caller tell a file that does not exist from one that cannot be opened.
        problem.missing = errno == ENOENT;
        problem.message = OpenError("cannot open", path);
        return {};
    }
    if (!CheckRegular(file.get(), path, problem.message)) return {};
    return file;
}

bool ReadRegularFile(const std::string& path, std::size_t maxBytes, Links links, std::string& bytes,
                     FileProblem& problem) {
    FileHandle file = OpenRegularForReading(path, links, problem);
    if (!file.valid()) return false;
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) {
        problem.message = Errno("cannot examine", path);
        return false;
    }
    // Checked before the buffer is allocated, so an oversized file costs no memory. A file of
    // exactly `maxBytes` passes.
    if (static_cast<std::size_t>(info.st_size) > maxBytes) {
        problem.message = path + " is " + std::to_string(info.st_size) + " bytes, more than the " +
                          std::to_string(maxBytes) + " it may have";
        return false;
    }
    // The size is fixed here, so bytes appended to the file during the read are left out. If a
    // read fails, `bytes` is left partly filled.
    bytes.assign(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(file.get(), bytes.data() + done, bytes.size() - done);
        // A signal interrupted the call before any data came, so it is simply tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            problem.message = Errno("cannot read", path);
            return false;
        }
        if (n == 0) break;  // the file shrank while being read
        done += static_cast<std::size_t>(n);
    }
    // Cuts off the zero filler if the file ended early.
    bytes.resize(done);
    return true;
}

FileHandle CreateNewFile(const std::string& path, std::string& error) {
    // Removes the name, not what a link points to; a name that does not exist is fine. The old
    // file is gone even if the creation below fails.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
        error = Errno("cannot replace", path);
        return {};
    }
    // O_EXCL never opens an existing name, a link included.
    FileHandle file(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (!file.valid()) error = Errno("cannot create", path);
    return file;
}

FileHandle OpenForAppend(const std::string& path, Links links, std::string& error) {
    // O_APPEND puts each write at the current end of the file. With O_NONBLOCK, a FIFO without a
    // reader fails at once instead of waiting.
    const int flags = O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC | (links == Links::Refuse ? O_NOFOLLOW : 0);
    FileHandle file(::open(path.c_str(), flags, 0644));
    if (!file.valid()) {
        error = OpenError("cannot open", path);
        return {};
    }
    if (!CheckRegular(file.get(), path, error)) return {};
    return file;
}

bool WriteAll(const FileHandle& file, std::string_view bytes, const std::string& path, std::string& error) {
    std::size_t done = 0;
    // A write may take only part of the bytes, so the loop goes on from where it stopped. Empty
    // input succeeds without a write.
    while (done < bytes.size()) {
        const ssize_t n = ::write(file.get(), bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = Errno("cannot write", path);
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace platform
