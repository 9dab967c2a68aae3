// Files the player carries into and out of the game where its data folder is out of the player's
// reach (a browser page: a download and a file picker). The backend that can do it installs one;
// the desktop (whose files lie in its data folder) and headless runs have none.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class FileTransfer {
public:
    using Picked = std::function<void(const std::string& name, std::vector<uint8_t> bytes)>;

    virtual ~FileTransfer() = default;
    /// Hands the player `bytes` as a file called `name` (the browser downloads it).
    virtual void Offer(const std::string& name, const std::vector<uint8_t>& bytes) = 0;
    /// Asks the player for a file; `picked` gets its name and bytes later, between frames, or never
    /// (the player cancelled). What it touches may be gone by then: it holds Refs. Of a bigger file
    /// than `maxBytes` only maxBytes + 1 bytes are read, enough to tell it is too big.
    virtual void Pick(Picked picked, size_t maxBytes) = 0;

    /// The program's, or nullptr.
    static FileTransfer* Installed();
    /// Installs `transfer` for the rest of the program (nullptr: none).
    static void Install(std::unique_ptr<FileTransfer> transfer);
};

}  // namespace platform
