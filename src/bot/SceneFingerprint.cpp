// Hashing the scene files.
#include "bot/SceneFingerprint.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace bot {
namespace {

// Reduces a folder's JSON files to one hash that depends on their names and bytes.
// SceneFingerprint sorts the files, then passes each one's name, size and contents through Mix,
// which carries a single 64-bit value from byte to byte.
void Mix(uint64_t& h, const char* data, size_t size) {
    for (size_t i = 0; i < size; ++i) {
        h ^= static_cast<unsigned char>(data[i]);
        h *= 1099511628211ull;
    }
}

}  // namespace

std::string SceneFingerprint(const std::string& scenesDir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<fs::path> files;
    for (fs::directory_iterator it(scenesDir, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == ".json") files.push_back(it->path());
    if (ec || files.empty()) return {};
    // Directory order is unspecified, and the hash depends on the order of its input.
    std::sort(files.begin(), files.end());
    uint64_t h = 14695981039346656037ull;
    for (const fs::path& file : files) {
        const std::string name = file.filename().string();
        Mix(h, name.data(), name.size() + 1);  // the terminator keeps "ab"+"c" apart from "a"+"bc"
        std::ifstream in(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!in && !in.eof()) return {};
        const uint64_t size = bytes.size();
        // The size marks where the contents end, so bytes cannot shift between one file's contents
        // and the next file's name unnoticed.
        Mix(h, reinterpret_cast<const char*>(&size), sizeof size);
        Mix(h, bytes.data(), bytes.size());
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
    return hex;
}

}  // namespace bot
