// GameData to the bytes of a save file and back: straight for the game's own shape, through
// the generic object graph for everything else.
#include "core/save/SaveCodec.h"

#include <cassert>

#include "core/save/GameDataMapping.h"
#include "core/save/SaveLayout.h"
#include "nrbf/Reader.h"
#include "nrbf/Writer.h"

namespace save {

SaveCodec::SaveCodec(SaveNames names) : names_(std::move(names)), classes_(std::make_shared<SaveClasses>(names_)) {
    if (!names_.library.empty()) layout_ = std::make_shared<SaveLayout>(*classes_);
}

std::vector<std::uint8_t> SaveCodec::Encode(const GameData& data) const {
    return layout_ ? layout_->Write(data) : EncodeThroughGraph(data);
}

nrbf::Result<DecodedSave> SaveCodec::Decode(std::span<const std::uint8_t> bytes) const {
    if (layout_) {
        if (std::optional<GameData> data = layout_->TryRead(bytes)) return DecodedSave{std::move(*data), {}};
    }
    return DecodeThroughGraph(bytes);
}

std::vector<std::uint8_t> SaveCodec::EncodeThroughGraph(const GameData& data) const {
    auto bytes = nrbf::Write(ToGraph(data, *classes_));
    // The graph is built here, so a failure is a bug in the mapping, not bad data.
    assert(bytes.ok());
    if (!bytes.ok()) return {};
    return std::move(bytes).value();
}

nrbf::Result<DecodedSave> SaveCodec::DecodeThroughGraph(std::span<const std::uint8_t> bytes) const {
    nrbf::ReadOptions options;
    options.untypedMembers = SaveMemberTypes;
    auto graph = nrbf::Read(bytes, options);
    if (!graph.ok()) return graph.error();
    auto mapped = FromGraph(graph.value());
    if (!mapped.ok()) return mapped.error();
    return DecodedSave{std::move(mapped->data), std::move(mapped->warnings)};
}

}  // namespace save
