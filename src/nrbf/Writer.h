// Writes a generic object graph as an MS-NRBF stream, shaped the way a .NET-family writer
// shapes it: root first, then objects breadth-first in the order they are first referenced,
// value types nested where they are used, metadata reused for repeated classes, null runs in
// arrays compressed, and ids handed out from one counter shared with the libraries.
#pragma once
#include <cstdint>
#include <vector>

#include "nrbf/Graph.h"
#include "nrbf/Result.h"

namespace nrbf {

struct WriteOptions {
    /// Later objects of a class as ClassWithId pointing at the first one's metadata.
    bool reuseMetadata = true;
    /// Consecutive null array elements as one ObjectNullMultiple256 / ObjectNullMultiple record.
    bool compressNullRuns = true;
};

/// Serialises every object reachable from the root. The same graph always gives the same
/// bytes; the graph's own ids are not kept (they are handed out anew in write order). Fails on a
/// graph that is not consistent: a missing object, or a value that does not fit its type.
[[nodiscard]] Result<std::vector<std::uint8_t>> Write(const Graph& graph, const WriteOptions& options = {});

}  // namespace nrbf
