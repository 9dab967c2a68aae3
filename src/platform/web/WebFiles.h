// The browser's file transfer: a download for a file the game offers, a file picker for one it asks
// for.
#pragma once
#include "platform/FileTransfer.h"

namespace platform::web {

class WebFiles : public FileTransfer {
public:
    void Offer(const std::string& name, const std::vector<uint8_t>& bytes) override;
    /// One question at a time: a second Pick while the picker is open replaces the first's answer.
    void Pick(Picked picked, size_t maxBytes) override;
};

}  // namespace platform::web
