// Stored settings: values by key in one small JSON file in the data folder, written atomically
// (temporary file, flush, rename) on every change. A corrupt file gives one warning, is moved aside
// (never deleted) and the game starts with empty settings.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace platform {

class Settings {
public:
    /// Settings kept in memory only (nothing is written).
    Settings() = default;
    /// Settings stored in `filePath`, loaded now.
    explicit Settings(std::string filePath);

    /// Reading takes the key as it is (no string is made for it: the game reads some every frame).
    int GetInt(std::string_view key, int defaultValue = 0) const;
    void SetInt(const std::string& key, int value);
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
    void SetString(const std::string& key, const std::string& value);
    bool HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }
    void DeleteKey(const std::string& key);
    void DeleteAll();

    /// Grows with every change of a value (a set to the value a key holds changes nothing and
    /// writes nothing), so that a reader may keep what it worked out from them until it moves.
    uint64_t version() const { return version_; }

    const std::string& filePath() const { return filePath_; }
    /// False when the last write failed (the values stay in memory; the next change retries).
    bool lastWriteOk() const { return lastWriteOk_; }
    /// The name the corrupt file was moved to at load, or empty.
    const std::string& movedAsideTo() const { return movedAside_; }

    /// A settings file larger than this is not one the game wrote (a few keys take a few hundred bytes).
    static constexpr std::size_t kMaxFileBytes = 1u << 20;

private:
    void Load();
    void MoveAsideCorrupt(const std::string& problem);
    void Write();
    std::string filePath_;
    using Value = std::variant<int, std::string>;
    std::map<std::string, Value, std::less<>> values_;
    /// Counts the change and writes the file, unless `changed` is false and the last write went well.
    void Changed(bool changed);
    bool lastWriteOk_ = true;
    uint64_t version_ = 0;
    std::string movedAside_;
};

/// Writes `bytes` to `path` atomically: a temporary file beside it, flushed, renamed over it, and the
/// folder flushed. Returns an empty string on success or what went wrong.
std::string WriteFileAtomically(const std::string& path, const std::string& bytes);
/// Moves a file aside to "<path>.<tag>-N" with the first free N; returns the new name or empty.
std::string MoveAside(const std::string& path, const std::string& tag);

}  // namespace platform
