// The numbers of a save that was read, checked against what a game can hold: a file can be well
// formed and still carry a NaN balance, a negative day or a level near the int32 limit, from a
// damaged disk, an edited file or an old bug. Each value out of range is repaired to the nearest
// value the game can hold, with a warning that names the file and the member.
#pragma once
#include <string>
#include <vector>

#include "core/GameData.h"

namespace save {

/// The largest balance a save may hold.
inline constexpr float kMaxMoney = 1e9f;

/// Repairs every number of `data` that is out of range and returns one warning per repair (each
/// starting with `file`). Experience above one level is not repaired here: it turns into levels
/// when the progression is applied, as an award does.
[[nodiscard]] std::vector<std::string> RepairLoadedValues(GameData& data, const std::string& file);

}  // namespace save
