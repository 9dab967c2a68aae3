// Reads an MS-NRBF stream into a generic object graph, treating every input as hostile.
//
// The reader creates no types from the names in the stream, checks every declared length and
// count against the bytes that remain, rejects duplicate object ids and references that never
// resolve, and parses without recursion, so no input can crash it, hang it or make it allocate
// without bound. Every failure names what was wrong and the byte offset where it was found.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "nrbf/Graph.h"
#include "nrbf/Result.h"

namespace nrbf {

struct ReadOptions {
    /// Member types for class records written without them (ClassWithMembers and
    /// SystemClassWithMembers carry only names; their primitive values cannot be decoded without
    /// knowing the types). Called with the class name and the member names; return one TypeInfo
    /// per member, or nullopt when the class is unknown, which fails the read.
    std::function<std::optional<std::vector<TypeInfo>>(const std::string& className,
                                                       const std::vector<std::string>& memberNames)>
        untypedMembers;

    /// Upper bound on objects, class members and array elements in the whole stream. Null runs
    /// and metadata reuse let a few bytes stand for many slots, so this is what bounds the
    /// memory a stream can claim.
    std::size_t maxSlots = std::size_t{1} << 20;
};

/// Parses a whole stream: header, records, MessageEnd, and nothing after it.
[[nodiscard]] Result<Graph> Read(std::span<const std::uint8_t> bytes, const ReadOptions& options = {});

}  // namespace nrbf
