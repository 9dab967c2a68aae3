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

struct DecodedSave {
    GameData data;
    std::vector<std::string> warnings;  // members that were missing and took their defaults
};

class SaveCodec {
public:
    explicit SaveCodec(SaveNames names = {});

    /// The file content for `data`: the same data always gives the same bytes.
    std::vector<std::uint8_t> Encode(const GameData& data) const;

    /// Reads a save file's content; the error says what was wrong and at which byte.
    [[nodiscard]] nrbf::Result<DecodedSave> Decode(std::span<const std::uint8_t> bytes) const;

    const SaveNames& names() const { return names_; }

private:
    SaveNames names_;
    std::shared_ptr<const SaveClasses> classes_;
};

}  // namespace save
