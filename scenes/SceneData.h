// Reading the authored scene files (scenes/*.json): a SceneReader holds one parsed file and the
// errors found in it; a SceneNode is a view of one value in it. Typed reads take a default for a
// missing field; a field of the wrong type or out of range is reported with the file, the field's
// path (e.g. recipes.catalogue[2].cupType) and what was expected, and reads as the default.
// The JSON library stays inside SceneData.cpp: headers and sections see only these two classes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/SharedTypes.h"
#include "platform/Math.h"

/// One refused value of a scene file.
struct SceneError {
    std::string file;      // e.g. "scenes/play.json"
    std::string path;      // e.g. "recipes.catalogue[2].cupType" (empty for the whole file)
    std::string expected;  // e.g. "expected one of SmallCup, MediumCup, LargeCup (found \"Tiny\")"
    /// "file: path: expected".
    std::string Message() const;
};

/// Names of an enumeration's values as written in scene files. Specialised for the shared
/// enumerations in SceneData.cpp; a subsystem with an enumeration of its own specialises it too.
template <class E>
const std::vector<std::pair<std::string, E>>& EnumNames();
template <> const std::vector<std::pair<std::string, IngredientType>>& EnumNames<IngredientType>();
template <> const std::vector<std::pair<std::string, IngredientPhysicalState>>& EnumNames<IngredientPhysicalState>();
template <> const std::vector<std::pair<std::string, MachineType>>& EnumNames<MachineType>();
template <> const std::vector<std::pair<std::string, CupType>>& EnumNames<CupType>();
template <> const std::vector<std::pair<std::string, CupHolderType>>& EnumNames<CupHolderType>();
template <> const std::vector<std::pair<std::string, InteractableType>>& EnumNames<InteractableType>();
template <> const std::vector<std::pair<std::string, CameraStateType>>& EnumNames<CameraStateType>();
template <> const std::vector<std::pair<std::string, EffectType>>& EnumNames<EffectType>();
template <> const std::vector<std::pair<std::string, PanelType>>& EnumNames<PanelType>();

/// The scene-file name of an enumeration value (its number when it has none).
template <class E>
std::string EnumName(E value) {
    for (const auto& [name, v] : EnumNames<E>())
        if (v == value) return name;
    return std::to_string(static_cast<long long>(value));
}

class SceneReader;

/// A view of one value of a scene file, or of a missing one (exists() false). Cheap to copy; valid
/// while its reader lives.
class SceneNode {
public:
    SceneNode() = default;

    bool exists() const { return value_ != nullptr; }
    bool isObject() const;
    bool isList() const;
    /// The JSON path of this value, e.g. "ingredients.catalogue[0]".
    const std::string& path() const { return path_; }
    SceneReader* reader() const { return reader_; }

    // ---- navigation (a missing child is an absent node with the child's path) ----
    SceneNode operator[](std::string_view key) const;
    SceneNode operator[](size_t index) const;
    bool Has(std::string_view key) const { return (*this)[key].exists(); }
    /// Number of elements of a list (0 for anything else).
    size_t size() const;
    /// The keys of an object, in file order.
    std::vector<std::string> keys() const;

    // ---- this value, typed (absent: the fallback, silently; wrong type: reported) ----
    int32_t AsInt(int32_t fallback) const;
    float AsFloat(float fallback) const;
    bool AsBool(bool fallback) const;
    std::string AsString(const std::string& fallback = {}) const;
    platform::Vector2 AsVec2(const platform::Vector2& fallback) const;  // [x, y]
    platform::Vector3 AsVec3(const platform::Vector3& fallback) const;  // [x, y, z]
    platform::Color AsColor(const platform::Color& fallback) const;     // [r, g, b] or [r, g, b, a], 0 to 1
    template <class E>
    E AsEnum(E fallback) const {
        const auto& names = EnumNames<E>();
        std::vector<std::string_view> list;
        list.reserve(names.size());
        for (const auto& entry : names) list.emplace_back(entry.first);
        const int i = ChooseName(list);
        return i < 0 ? fallback : names[static_cast<size_t>(i)].second;
    }

    // ---- fields of this object, typed ----
    int32_t Int(std::string_view key, int32_t fallback) const { return (*this)[key].AsInt(fallback); }
    /// Reported (and the fallback) when outside [min, max].
    int32_t Int(std::string_view key, int32_t fallback, int32_t min, int32_t max) const;
    float Float(std::string_view key, float fallback) const { return (*this)[key].AsFloat(fallback); }
    float Float(std::string_view key, float fallback, float min, float max) const;
    bool Bool(std::string_view key, bool fallback) const { return (*this)[key].AsBool(fallback); }
    std::string String(std::string_view key, const std::string& fallback = {}) const {
        return (*this)[key].AsString(fallback);
    }
    platform::Vector2 Vec2(std::string_view key, const platform::Vector2& fallback) const {
        return (*this)[key].AsVec2(fallback);
    }
    platform::Vector3 Vec3(std::string_view key, const platform::Vector3& fallback) const {
        return (*this)[key].AsVec3(fallback);
    }
    platform::Color Color(std::string_view key, const platform::Color& fallback) const {
        return (*this)[key].AsColor(fallback);
    }
    template <class E>
    E Enum(std::string_view key, E fallback) const {
        return (*this)[key].template AsEnum<E>(fallback);
    }
    /// A list of enumeration names; unknown names are reported and left out.
    template <class E>
    std::vector<E> EnumList(std::string_view key) const {
        std::vector<E> out;
        SceneNode list = ListOrReport(key, false);
        for (size_t i = 0; i < list.size(); ++i) {
            SceneNode item = list[i];
            const auto& names = EnumNames<E>();
            std::vector<std::string_view> choices;
            for (const auto& entry : names) choices.emplace_back(entry.first);
            const int k = item.ChooseName(choices);
            if (k >= 0) out.push_back(names[static_cast<size_t>(k)].second);
        }
        return out;
    }

    // ---- required parts (missing or of the wrong kind: reported, and an absent node) ----
    SceneNode Object(std::string_view key) const;
    SceneNode List(std::string_view key) const { return ListOrReport(key, true); }
    /// A list when present (reported if it is something else); absent when missing.
    SceneNode OptionalList(std::string_view key) const { return ListOrReport(key, false); }
    std::string RequiredString(std::string_view key) const;

    // ---- reporting ----
    /// Refuses this value: "expected ..." (the text should start with "expected").
    void Report(std::string_view expected) const;
    /// Refuses the field `key` of this object.
    void Report(std::string_view key, std::string_view expected) const { (*this)[key].Report(expected); }

private:
    friend class SceneReader;
    /// Notes that a key of this object was looked up; `field` is its value (null when missing).
    void NoteRead(const void* field) const;
    SceneNode(const void* value, SceneReader* reader, std::string path)
        : value_(value), reader_(reader), path_(std::move(path)) {}
    SceneNode ListOrReport(std::string_view key, bool required) const;
    /// The index of this string value among `names`; -1 when absent or refused.
    int ChooseName(const std::vector<std::string_view>& names) const;
    std::string Found() const;

    const void* value_ = nullptr;  // the JSON value, owned by the reader
    SceneReader* reader_ = nullptr;
    std::string path_;
};

/// One parsed scene file and the errors found while reading it.
class SceneReader {
public:
    /// Reads `filePath`; errors call the file `fileName` (a path relative to the repository,
    /// e.g. "scenes/play.json"). A missing or unparsable file is an error and gives an absent root.
    /// With `keepParse` the document stays in memory after the reader is gone, and a later read of
    /// the file with the same text reuses it (a headless run reads the play scene's file for every
    /// day, many times a second).
    static std::unique_ptr<SceneReader> FromFile(const std::string& filePath, std::string fileName,
                                                 bool keepParse = false);
    static std::unique_ptr<SceneReader> FromText(std::string_view text, std::string fileName);
    /// The deepest nesting of lists and objects a scene file may have (the shipped ones use under
    /// ten); a deeper file is refused before it is parsed.
    static constexpr size_t kMaxNesting = 64;
    ~SceneReader();
    SceneReader(const SceneReader&) = delete;
    SceneReader& operator=(const SceneReader&) = delete;

    SceneNode root();
    const std::string& fileName() const { return fileName_; }

    void Report(std::string path, std::string expected);
    const std::vector<SceneError>& errors() const { return errors_; }
    bool ok() const { return errors_.empty(); }
    /// Writes every error as an error log line; returns how many there were.
    int LogErrors() const;

    /// The fields that nothing read, in objects of which something was read (most likely misspelt
    /// names), as "file: path: ..." lines. Fields whose name starts with "_" are notes, never read.
    std::vector<std::string> UnreadFields() const;
    /// Writes each unread field as a warning log line; returns how many there were.
    int WarnUnreadFields() const;
    /// Stops noting which fields are read (UnreadFields then finds none): for a build of a text
    /// whose unread fields were already reported, as the play scene does on every load after its
    /// first.
    void StopTrackingReads();
    /// A hash of the text read, the same for the same text (0 when there was no text).
    size_t textHash() const { return textHash_; }

private:
    friend class SceneNode;
    struct Doc;
    explicit SceneReader(std::string fileName);
    std::unique_ptr<Doc> doc_;
    std::string fileName_;
    std::vector<SceneError> errors_;
    size_t textHash_ = 0;
};
