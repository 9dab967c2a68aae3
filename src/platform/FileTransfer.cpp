// The installed file transfer.
#include "platform/FileTransfer.h"

namespace platform {
namespace {
// Keeps the program's single transfer in a function-local static, built on first use; installing
// another destroys the previous one.
std::unique_ptr<FileTransfer>& Slot() {
    static std::unique_ptr<FileTransfer> installed;
    return installed;
}
}  // namespace

FileTransfer* FileTransfer::Installed() { return Slot().get(); }
void FileTransfer::Install(std::unique_ptr<FileTransfer> transfer) { Slot() = std::move(transfer); }

}  // namespace platform
