// A save file as JSON, for `--dump-save FILE`: member names as keys in file order, enums as
// integers, null records and lists as null.
#pragma once
#include <filesystem>
#include <ostream>

#include "core/GameData.h"
#include "nrbf/Result.h"

namespace save {

/// Writes `data` as one JSON object. Floats that JSON cannot hold are written as the strings
/// "NaN", "Infinity" and "-Infinity".
void WriteJson(const GameData& data, std::ostream& out);

/// Reads `file` as a save and writes it as JSON; on failure writes nothing and says why
/// (the file is missing, empty, or not a save, with the byte where reading failed).
[[nodiscard]] nrbf::Status DumpSave(const std::filesystem::path& file, std::ostream& out);

}  // namespace save
