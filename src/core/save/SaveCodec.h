// GameData to the bytes of a save file and back.
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/GameData.h"
#include "core/save/SaveNames.h"
#include "nrbf/Result.h"

namespace save {

struct SaveClasses;
class SaveLayout;

struct DecodedSave {
    GameData data;
    std::vector<std::string> warnings;  // members that were missing and took their defaults
};

class SaveCodec {
public:
    explicit SaveCodec(SaveNames names = {});

    /// The file content for `data`: the same data always gives the same bytes. Written
    /// straight from GameData; the bytes are those of EncodeThroughGraph.
    std::vector<std::uint8_t> Encode(const GameData& data) const;

    /// Reads a save file's content; the error says what was wrong and at which byte. A file in
    /// exactly the shape Encode gives is read straight into GameData; any other goes through
    /// DecodeThroughGraph, so both ways accept and refuse the same files.
    [[nodiscard]] nrbf::Result<DecodedSave> Decode(std::span<const std::uint8_t> bytes) const;

    /// The general way, through the generic object graph (kept for tools, tests and any file
    /// that is not in the game's own shape).
    std::vector<std::uint8_t> EncodeThroughGraph(const GameData& data) const;
    [[nodiscard]] nrbf::Result<DecodedSave> DecodeThroughGraph(std::span<const std::uint8_t> bytes) const;

    const SaveNames& names() const { return names_; }

private:
    SaveNames names_;
    std::shared_ptr<const SaveClasses> classes_;
    std::shared_ptr<const SaveLayout> layout_;  // null when the names have no library (never for the game's names)
};

}  // namespace save
