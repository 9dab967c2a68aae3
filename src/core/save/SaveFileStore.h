// The save file on disk: written safely (temporary file, flush, rename, flush the folder) with
// the previous good save kept as a backup; read with recovery (an unreadable file is moved aside,
// never overwritten, and the backup is tried) and a report the menu can turn into a notice.
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/GameData.h"
#include "core/save/SaveCodec.h"
#include "nrbf/Result.h"
#include "platform/SafeFile.h"

namespace save {

enum class LoadStatus {
    NoSave,              // there is neither a save file nor a backup: a first launch
    Empty,               // the save file is empty and there is no backup: nothing is restored
    Loaded,              // the save file was read
    RestoredFromBackup,  // the save file was missing, empty or unreadable (then moved aside); the backup was read
    Unreadable,          // nothing could be read; the unreadable files were moved aside
};

const char* ToString(LoadStatus status);

struct LoadReport {
    LoadStatus status = LoadStatus::NoSave;
    std::optional<GameData> data;                   // set for Loaded and RestoredFromBackup
    std::vector<std::string> warnings;              // members that were missing and took defaults
    std::vector<std::filesystem::path> movedAside;  // where unreadable files went
    std::string problem;                            // what was wrong, when something was

    /// The player lost progress or got an older save: the menu should say so.
    bool PlayerShouldBeTold() const {
        return status == LoadStatus::RestoredFromBackup || status == LoadStatus::Unreadable || status == LoadStatus::Empty;
    }
};

class SaveFileStore {
public:
    /// Files bigger than this are not saves of this game and are not read into memory (a save
    /// is about 2 KB; one with a thousand recipes would be about 60 KB).
    static constexpr std::uintmax_t kMaxFileBytes = 1u << 20;

    /// `saveFile` is the full path, e.g. <data folder>/loc_gd_v2.dat.
    explicit SaveFileStore(std::filesystem::path saveFile, SaveCodec codec = SaveCodec());

    /// Replaces the save with `data` so that a crash at any moment leaves a readable save; the
    /// save it replaces becomes the backup if it was readable. A folder in the way of one of the
    /// files is moved aside first; a failed save leaves no temporary file behind.
    [[nodiscard]] nrbf::Status Save(const GameData& data);

    /// Reads the save, recovering from the backup when the save cannot be read. Logs what happened.
    [[nodiscard]] LoadReport Load();

    const std::filesystem::path& savePath() const { return save_; }
    std::filesystem::path backupPath() const { return Sibling(".bak"); }
    std::filesystem::path tempPath() const { return Sibling(".tmp"); }
    std::filesystem::path backupTempPath() const { return Sibling(".bak.tmp"); }

private:
    std::filesystem::path save_;
    SaveCodec codec_;

    std::filesystem::path Sibling(const std::string& suffix) const;
    nrbf::Result<DecodedSave> ReadSave(const std::filesystem::path& file) const;
    /// Moves a folder found where one of the save's files goes aside.
    nrbf::Status MoveObstructionsAside() const;
};

/// The whole content of a regular file, refusing files larger than `maxBytes`, FIFOs and devices
/// (without blocking on them) and, unless `links` follows them, symbolic links.
[[nodiscard]] nrbf::Result<std::vector<std::uint8_t>> ReadWholeFile(const std::filesystem::path& file, std::uintmax_t maxBytes,
                                                                    platform::Links links = platform::Links::Refuse);

/// Moves `file` to "<file>.bad-<n>" with the smallest n not taken (never overwriting anything).
[[nodiscard]] nrbf::Result<std::filesystem::path> MoveAside(const std::filesystem::path& file);

}  // namespace save
