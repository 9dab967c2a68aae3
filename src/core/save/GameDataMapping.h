// The typed mapping between a save file's object graph and GameData.
//
// Writing builds the graph a .NET-family writer would make of the save classes: generic lists
// with a backing array as long as the list's capacity, enum values boxed as `value__` records.
// Reading matches members by name and never by type name, refuses a member of the wrong type
// (naming the member), ignores members it does not know, and defaults a missing member with a
// warning.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/GameData.h"
#include "core/save/SaveNames.h"
#include "nrbf/Graph.h"
#include "nrbf/Result.h"

namespace save {

/// Capacity of a list after `count` additions to a new list: 0, then 4, doubling when full.
std::int32_t ListCapacity(std::size_t count);

/// The metadata of the save classes under one set of names; made once, shared by every graph.
struct SaveClasses {
    explicit SaveClasses(const SaveNames& names);

    std::shared_ptr<const nrbf::ClassInfo> gameData, recipe, ingredient, ingredientType, customers, gameplay;
    std::shared_ptr<const nrbf::ClassInfo> recipeList, ingredientList;  // the core library's generic lists
    nrbf::TypeInfo recipeElement, ingredientElement;                    // their arrays' element types
};

/// The graph of a save file holding `data`.
nrbf::Graph ToGraph(const GameData& data, const SaveClasses& classes);
nrbf::Graph ToGraph(const GameData& data, const SaveNames& names = {});

struct MappedGameData {
    GameData data;
    std::vector<std::string> warnings;  // members that were missing and took their defaults
};

/// GameData read out of a save file's graph. Errors name the member ("GameData.recipData[2].isUnlocked")
/// and carry the byte offset of the record that holds it.
[[nodiscard]] nrbf::Result<MappedGameData> FromGraph(const nrbf::Graph& graph);

/// Member types of the save classes by member name, for records written without types.
std::optional<std::vector<nrbf::TypeInfo>> SaveMemberTypes(const std::string& className,
                                                           const std::vector<std::string>& memberNames);

}  // namespace save
