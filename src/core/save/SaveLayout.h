// The exact bytes of a save file the game writes, produced and recognised without the generic graph.
//
// Saving and loading happen on every day's end and start, so they take the short way: `Write`
// emits, straight from GameData, the very bytes the generic writer makes of the save graph
// (ids, metadata reuse and null runs included), and `TryRead` reads back a stream only when it is
// byte for byte what `Write` makes of the data it holds. Every other stream (another writer's
// shape, a damaged file, a hostile one) is left to the generic reader, which judges it and names
// the fault. So the short way accepts nothing the generic path would refuse, and returns the same
// GameData for what it accepts.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/GameData.h"
#include "core/save/GameDataMapping.h"
#include "nrbf/Reader.h"

namespace save {

class SaveLayout {
public:
    /// Precomputes the metadata bytes of every save class. The classes must belong to a named
    /// library (SaveNames::library not empty).
    explicit SaveLayout(const SaveClasses& classes);

    /// The save file for `data`, identical to nrbf::Write(ToGraph(data, classes)).
    std::vector<std::uint8_t> Write(const GameData& data) const;

    /// The GameData of `bytes` when they are exactly Write(that data); nullopt otherwise.
    /// Never reads past the end and never allocates more than the stream can back with bytes;
    /// refuses a stream that the generic reader would refuse under the same `maxSlots`.
    std::optional<GameData> TryRead(std::span<const std::uint8_t> bytes,
                                    std::size_t maxSlots = nrbf::ReadOptions{}.maxSlots) const;

private:
    /// A class record's type byte and everything between its object id and its member values.
    struct Metadata {
        std::uint8_t record = 0;
        std::vector<std::uint8_t> tail;
    };
    class Reading;

    std::vector<std::uint8_t> prologue_;  // stream header and the library record
    Metadata gameData_, recipeList_, ingredientList_, customers_, gameplay_, recipe_, ingredient_, ingredientType_;
    std::vector<std::uint8_t> recipeElement_, ingredientElement_;  // element type of the backing arrays
    std::size_t fixedBytes_ = 0;  // upper bound of the bytes that do not depend on the list lengths
};

}  // namespace save
