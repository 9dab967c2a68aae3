// The fingerprint of a folder of scene files: a hash of every "*.json" file's name and bytes, so a
// recorded run can tell whether it is replayed against the same authored data.
#pragma once
#include <string>

namespace bot {

/// 16 hex digits (FNV-1a, 64 bits) over the folder's JSON files in name order; empty when the folder
/// has none or cannot be read.
std::string SceneFingerprint(const std::string& scenesDir);

}  // namespace bot
