// Fuzz target of the save reader: any bytes go through the stream reader and the GameData
// mapping, the way a save file found on disk does. Beyond "never crashes", it checks that what
// was read can be written again and reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <span>

#include "core/save/GameDataMapping.h"
#include "core/save/SaveCodec.h"
#include "core/save/SaveDump.h"
#include "nrbf/Reader.h"
#include "nrbf/Writer.h"
#include "platform/Log.h"

namespace {

// A broken property is a finding like a crash: abort so the fuzzer keeps the input.
void Require(bool condition) {
    if (!condition) std::abort();
}

const save::SaveCodec& Codec() {
    static const save::SaveCodec codec;
    return codec;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::Log::SetSink([](platform::LogLevel, const std::string&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    nrbf::ReadOptions options;
    options.untypedMembers = save::SaveMemberTypes;
    auto graph = nrbf::Read(bytes, options);
    if (!graph.ok()) {
        Require(!graph.error().message.empty());
        return 0;
    }

    // A graph the reader accepted is consistent, so the writer takes it, and what it writes
    // reads back as a graph that writes the same bytes.
    auto written = nrbf::Write(graph.value());
    Require(written.ok());
    auto reread = nrbf::Read(written.value(), options);
    Require(reread.ok());
    auto rewritten = nrbf::Write(reread.value());
    Require(rewritten.ok() && rewritten.value() == written.value());

    auto mapped = save::FromGraph(graph.value());
    if (!mapped.ok()) {
        Require(!mapped.error().message.empty());
        return 0;
    }
    // Whatever save was read is saved again and loads as the same bytes (compared as bytes, so a
    // NaN balance counts as kept).
    const auto encoded = Codec().Encode(mapped->data);
    auto decoded = Codec().Decode(encoded);
    Require(decoded.ok() && decoded->warnings.empty());
    Require(Codec().Encode(decoded->data) == encoded);

    std::ostringstream json;
    save::WriteJson(mapped->data, json);
    Require(!json.str().empty());
    return 0;
}
