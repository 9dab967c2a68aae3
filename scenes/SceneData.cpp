// The scene-file reader over nlohmann::json (the only translation units that include it are this one
// and the tests of the format).
#include "scenes/SceneData.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "platform/Log.h"
#include "scenes/JsonDocument.h"

using json = nlohmann::ordered_json;  // keeps the file's order for reports

namespace {
// The header holds values as const void* to keep the JSON type out of it, and this cast brings the
// type back. The pointer must be non-null and point at this exact json type, so callers test
// value_ first.
const json& J(const void* v) { return *static_cast<const json*>(v); }

std::string Join(const std::vector<std::string_view>& names) {
    std::string out;
    for (size_t i = 0; i < names.size(); ++i) {
        if (i) out += ", ";
        out += names[i];
    }
    return out;
}

std::string Shorten(std::string text) {
    constexpr size_t kMax = 40;
    // A text of more than 40 bytes is cut to its first 40 plus "...", so what goes into a report
    // is at most 43 bytes long.
    if (text.size() > kMax) text = text.substr(0, kMax) + "...";
    return text;
}
}  // namespace

std::string SceneError::Message() const {
    std::string out = file + ": ";
    // An error about the whole file has an empty path, and the message then reads "file: expected"
    // without a stray separator.
    if (!path.empty()) out += path + ": ";
    return out + expected;
}

// ---- enumeration names ----

#define BREWLINE_ENUM_NAMES(E, ...)                                        \
    template <>                                                            \
    const std::vector<std::pair<std::string, E>>& EnumNames<E>() {         \
        static const std::vector<std::pair<std::string, E>> names{__VA_ARGS__}; \
        return names;                                                      \
    }

// Each list is a function-local static, built on first use and kept until the program ends, so
// views of its names stay valid. ChooseName returns a position in this same list, and the texts
// are matched exactly, case included, so changing one changes what the scene files must say.
BREWLINE_ENUM_NAMES(IngredientType, {"CoffeeBeans", IngredientType::CoffeeBeans}, {"Milk", IngredientType::Milk},
                    {"Sugar", IngredientType::Sugar}, {"BlueBerry", IngredientType::BlueBerry},
                    {"BlueBerrySmothie", IngredientType::BlueBerrySmothie}, {"Espresso", IngredientType::Espresso},
                    {"WarmMilk", IngredientType::WarmMilk})
BREWLINE_ENUM_NAMES(IngredientPhysicalState, {"Liquid", IngredientPhysicalState::Liquid},
                    {"Solid", IngredientPhysicalState::Solid}, {"Powder", IngredientPhysicalState::Powder},
                    {"Gas", IngredientPhysicalState::Gas})
BREWLINE_ENUM_NAMES(MachineType, {"None", MachineType::None}, {"CoffeeMachine", MachineType::CoffeeMachine},
                    {"Blender", MachineType::Blender})
BREWLINE_ENUM_NAMES(CupType, {"None", CupType::None}, {"SmallCup", CupType::SmallCup},
                    {"MediumCup", CupType::MediumCup}, {"LargeCup", CupType::LargeCup})
BREWLINE_ENUM_NAMES(CupHolderType, {"SavingHolder", CupHolderType::SavingHolder},
                    {"ServingHolder", CupHolderType::ServingHolder}, {"WorkingHolder", CupHolderType::WorkingHolder})
BREWLINE_ENUM_NAMES(InteractableType, {"None", InteractableType::None},
                    {"CupController", InteractableType::CupController},
                    {"MilkCupController", InteractableType::MilkCupController})
BREWLINE_ENUM_NAMES(CameraStateType, {"Front", CameraStateType::Front}, {"Left", CameraStateType::Left},
                    {"Right", CameraStateType::Right}, {"Behind", CameraStateType::Behind})
BREWLINE_ENUM_NAMES(EffectType, {"Sparkles", EffectType::Sparkles}, {"Blood", EffectType::Blood},
                    {"SmokeHit", EffectType::SmokeHit}, {"ShootingFire", EffectType::ShootingFire},
                    {"Confetti", EffectType::Confetti}, {"ingredientSolidEffect", EffectType::ingredientSolidEffect},
                    {"ingredientPowderEffect", EffectType::ingredientPowderEffect},
                    {"CashSpawn", EffectType::CashSpawn}, {"CoinsEarnedText", EffectType::CoinsEarnedText},
                    {"HitCoin", EffectType::HitCoin}, {"CollectRareItem", EffectType::CollectRareItem},
                    {"ExperienceEarnedText", EffectType::ExperienceEarnedText},
                    {"HealthDamage", EffectType::HealthDamage}, {"Coin", EffectType::Coin},
                    {"QueueLineUnlocked", EffectType::QueueLineUnlocked})
BREWLINE_ENUM_NAMES(PanelType, {"Menu", PanelType::Menu}, {"GamePlay", PanelType::GamePlay},
                    {"GameOver", PanelType::GameOver}, {"GameFinished", PanelType::GameFinished})
#undef BREWLINE_ENUM_NAMES

// ---- SceneNode ----

bool SceneNode::isObject() const { return value_ && J(value_).is_object(); }
bool SceneNode::isList() const { return value_ && J(value_).is_array(); }

// A missing key, a null value and a parent that is no object give the same absent node. It still
// carries the child's full path, so a later report can say where the field belongs, for example
// "recipes" and "catalogue" give "recipes.catalogue".
SceneNode SceneNode::operator[](std::string_view key) const {
    std::string childPath = path_.empty() ? std::string(key) : path_ + "." + std::string(key);
    if (!isObject()) return SceneNode(nullptr, reader_, std::move(childPath));
    const json& obj = J(value_);
    auto it = obj.find(key);
    // This comes before the null test so that a field written as null counts as read and is not
    // listed as misspelt. For a missing key only the object itself is noted.
    NoteRead(it == obj.end() ? nullptr : &*it);
    if (it == obj.end() || it->is_null()) return SceneNode(nullptr, reader_, std::move(childPath));
    return SceneNode(&*it, reader_, std::move(childPath));
}

// Elements are not noted as read, because CollectUnread walks into every element of a list without
// asking. An index past the end gives an absent node, not an error.
SceneNode SceneNode::operator[](size_t index) const {
    std::string childPath = path_ + "[" + std::to_string(index) + "]";
    if (!isList() || index >= J(value_).size()) return SceneNode(nullptr, reader_, std::move(childPath));
    const json& item = J(value_)[index];
    return SceneNode(item.is_null() ? nullptr : &item, reader_, std::move(childPath));
}

// An object also counts as 0 here, so a loop up to size() simply does not run over an absent node
// or a value of another kind.
size_t SceneNode::size() const { return isList() ? J(value_).size() : 0; }

std::vector<std::string> SceneNode::keys() const {
    std::vector<std::string> out;
    // This goes to the JSON value directly and not through operator[], so listing the keys marks
    // nothing as read.
    if (isObject())
        for (auto it = J(value_).begin(); it != J(value_).end(); ++it) out.push_back(it.key());
    return out;
}

std::string SceneNode::Found() const {
    if (!value_) return "nothing";
    // dump() gives the value as JSON text, so a string appears with its quotes and the text "5"
    // can be told from the number 5 in a report.
    return Shorten(J(value_).dump());
}

void SceneNode::Report(std::string_view expected) const {
    // A default-constructed node has no reader, and a report on it is dropped.
    if (reader_) reader_->Report(path_, std::string(expected));
}

int32_t SceneNode::AsInt(int32_t fallback) const {
    if (!value_) return fallback;
    const json& v = J(value_);
    // The test is on how the number is written: 2.0 is parsed as floating point and is refused,
    // though its value is whole. An integer that does not fit, such as 3000000000, passes this
    // test, fails the range test below and drops through to the same report.
    if (v.is_number_integer()) {
        const int64_t n = v.get<int64_t>();
        if (n >= std::numeric_limits<int32_t>::min() && n <= std::numeric_limits<int32_t>::max())
            return static_cast<int32_t>(n);
    } else if (v.is_number_unsigned()) {
        if (v.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
            return static_cast<int32_t>(v.get<uint64_t>());
    }
    Report("expected a whole number (found " + Found() + ")");
    return fallback;
}

float SceneNode::AsFloat(float fallback) const {
    if (!value_) return fallback;
    const json& v = J(value_);
    if (v.is_number()) {
        const double d = v.get<double>();
        // The size is tested while the number is still a double, because converting one beyond
        // float's range is undefined behaviour. So 1e39 is reported and not converted.
        if (std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max()) return static_cast<float>(d);
    }
    Report("expected a number (found " + Found() + ")");
    return fallback;
}

bool SceneNode::AsBool(bool fallback) const {
    if (!value_) return fallback;
    // Only the JSON words true and false pass; 0, 1 and "true" are reported and read as the
    // fallback.
    if (J(value_).is_boolean()) return J(value_).get<bool>();
    Report("expected true or false (found " + Found() + ")");
    return fallback;
}

std::string SceneNode::AsString(const std::string& fallback) const {
    if (!value_) return fallback;
    // An empty text that is present is returned as it stands; the fallback is for absent or
    // refused values.
    if (J(value_).is_string()) return J(value_).get<std::string>();
    Report("expected a text (found " + Found() + ")");
    return fallback;
}

namespace {
// Reads a list of `n` to `m` numbers; false (nothing written) when the value is something else.
bool Numbers(const json& v, size_t n, size_t m, float* out) {
    // The upper limit m also guards the writes below, so `out` must have room for m floats.
    if (!v.is_array() || v.size() < n || v.size() > m) return false;
    // All elements are checked before the first is written, which keeps `out` untouched when a
    // later one is refused. AsColor's preset parts rely on nothing being half filled.
    for (size_t i = 0; i < v.size(); ++i) {
        if (!v[i].is_number() || !std::isfinite(v[i].get<double>())) return false;
    }
    for (size_t i = 0; i < v.size(); ++i) out[i] = static_cast<float>(v[i].get<double>());
    return true;
}
}  // namespace

platform::Vector2 SceneNode::AsVec2(const platform::Vector2& fallback) const {
    if (!value_) return fallback;
    float f[2];
    if (Numbers(J(value_), 2, 2, f)) return {f[0], f[1]};
    Report("expected a list of two numbers [x, y] (found " + Found() + ")");
    return fallback;
}

platform::Vector3 SceneNode::AsVec3(const platform::Vector3& fallback) const {
    if (!value_) return fallback;
    float f[3];
    if (Numbers(J(value_), 3, 3, f)) return {f[0], f[1], f[2]};
    Report("expected a list of three numbers [x, y, z] (found " + Found() + ")");
    return fallback;
}

platform::Color SceneNode::AsColor(const platform::Color& fallback) const {
    if (!value_) return fallback;
    // The last part is preset to 1, so a colour of three numbers is opaque: [0.5, 0.25, 0] becomes
    // 0.5, 0.25, 0, 1.
    float f[4] = {0, 0, 0, 1};
    if (Numbers(J(value_), 3, 4, f)) {
        bool inRange = true;
        // One part out of range refuses the whole colour; nothing is clamped, so [255, 0, 0] reads
        // as the fallback.
        for (float c : f) inRange = inRange && c >= 0.f && c <= 1.f;
        if (inRange) return platform::Color{f[0], f[1], f[2], f[3]};
    }
    Report("expected a colour [r, g, b] or [r, g, b, a] with parts from 0 to 1 (found " + Found() + ")");
    return fallback;
}

int32_t SceneNode::Int(std::string_view key, int32_t fallback, int32_t min, int32_t max) const {
    SceneNode field = (*this)[key];
    // The fallback is not held against min and max, so a caller may pass a value outside them,
    // such as -1, to recognise a missing field.
    if (!field.exists()) return fallback;
    // AsInt returns the fallback both for a refused value and for a field that holds that same
    // number, so the error count tells the two apart. With a fallback of -1, a range of 0 to 10
    // and the text "x" in the file, AsInt reports once and the count has grown. Without this test
    // the -1 would then be reported a second time, as if it had been found in the file.
    const size_t before = reader_ ? reader_->errors().size() : 0;
    const int32_t v = field.AsInt(fallback);
    if (reader_ && reader_->errors().size() != before) return fallback;
    if (v < min || v > max) {
        field.Report("expected a whole number from " + std::to_string(min) + " to " + std::to_string(max) +
                     " (found " + std::to_string(v) + ")");
        return fallback;
    }
    return v;
}

float SceneNode::Float(std::string_view key, float fallback, float min, float max) const {
    SceneNode field = (*this)[key];
    if (!field.exists()) return fallback;
    const size_t before = reader_ ? reader_->errors().size() : 0;
    const float v = field.AsFloat(fallback);
    if (reader_ && reader_->errors().size() != before) return fallback;
    // Both limits are allowed values. As in Int, a value AsFloat has already refused does not get
    // this far.
    if (v < min || v > max) {
        // A stream writes 0.5 as "0.5", where std::to_string would write "0.500000".
        std::ostringstream s;
        s << "expected a number from " << min << " to " << max << " (found " << v << ")";
        field.Report(s.str());
        return fallback;
    }
    return v;
}

// An absent value gives -1 without a report, while an unknown name or a value that is no text
// gives -1 with one. Callers use the result as an index into the list the names came from, so both
// must be in the same order.
int SceneNode::ChooseName(const std::vector<std::string_view>& names) const {
    if (!value_) return -1;
    if (J(value_).is_string()) {
        const std::string& s = J(value_).get_ref<const std::string&>();
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == s) return static_cast<int>(i);
    }
    Report("expected one of " + Join(names) + " (found " + Found() + ")");
    return -1;
}

SceneNode SceneNode::Object(std::string_view key) const {
    SceneNode field = (*this)[key];
    if (!field.exists()) {
        field.Report("expected an object");
        return field;
    }
    if (!field.isObject()) {
        field.Report("expected an object (found " + field.Found() + ")");
        // The wrong value is dropped but its path and reader are kept. Plain typed reads below
        // this node then fall back silently, instead of each adding an error to the one just
        // reported.
        return SceneNode(nullptr, reader_, field.path_);
    }
    return field;
}

// `required` decides only whether a missing list is reported. A value of another kind is reported
// in both cases and comes back as an absent node, whose size() is 0.
SceneNode SceneNode::ListOrReport(std::string_view key, bool required) const {
    SceneNode field = (*this)[key];
    if (!field.exists()) {
        if (required) field.Report("expected a list");
        return field;
    }
    if (!field.isList()) {
        field.Report("expected a list (found " + field.Found() + ")");
        return SceneNode(nullptr, reader_, field.path_);
    }
    return field;
}

// A missing field and one of the wrong type are both reported and give an empty text, so the
// return value alone does not tell them from a field written as "".
std::string SceneNode::RequiredString(std::string_view key) const {
    SceneNode field = (*this)[key];
    if (!field.exists()) {
        field.Report("expected a text");
        return {};
    }
    return field.AsString();
}

// ---- SceneReader ----

struct SceneReader::Doc {
    std::shared_ptr<const json> value;  // shared with the cache of parsed files (never changed)
    bool trackReads = true;
    // Both sets hold addresses of values inside the parsed document, which works because that
    // document is not changed. They belong to one reader, so readers sharing a cached parse keep
    // separate notes.
    std::unordered_set<const void*> read;         // values looked up by their key
    std::unordered_set<const void*> readObjects;  // objects of which a key was looked up
};

void SceneNode::NoteRead(const void* field) const {
    if (!reader_ || !reader_->doc_->trackReads) return;
    // value_ is the object the key was asked of. It is noted even when the key is missing, since
    // that already shows the object was consulted and its other fields can be judged.
    reader_->doc_->readObjects.insert(value_);
    if (field) reader_->doc_->read.insert(field);
}

namespace {
// `path` is the value's path, extended in place for its children and given back as it came.
void CollectUnread(const json& v, std::string& path, const std::unordered_set<const void*>& read,
                   const std::unordered_set<const void*>& readObjects, const std::string& file,
                   std::vector<std::string>& out) {
    const size_t length = path.size();
    if (v.is_object()) {
        // Fields are judged only in an object of which some key was looked up. If "size" and
        // "layers" were asked of {"size": "SmallCup", "layrs": 3}, then "layrs" is listed; in an
        // object nobody asked, the walk just goes deeper.
        const bool visited = readObjects.count(&v) != 0;
        for (auto it = v.begin(); it != v.end(); ++it) {
            // Skipping the field here also skips everything nested under it.
            if (!it.key().empty() && it.key()[0] == '_') continue;
            if (length) path += '.';
            path += it.key();
            // An unread field gives one line and is not entered, so a misspelt section does not
            // list its whole content as well.
            if (visited && !read.count(&*it))
                out.push_back(file + ": " + path + ": not read by the game (a misspelt field name?)");
            else
                CollectUnread(*it, path, read, readObjects, file, out);
            // Cutting back to the saved length restores the parent's path before the next key is
            // appended.
            path.resize(length);
        }
    } else if (v.is_array()) {
        for (size_t i = 0; i < v.size(); ++i) {
            path += '[';
            path += std::to_string(i);
            path += ']';
            CollectUnread(v[i], path, read, readObjects, file, out);
            path.resize(length);
        }
    }
}
}  // namespace

std::vector<std::string> SceneReader::UnreadFields() const {
    std::vector<std::string> out;
    std::string path;
    // The answer is only meaningful once building is over, as a field that has yet to be read is
    // listed too. A file that failed to parse has no document and gives an empty list.
    if (doc_->value && doc_->trackReads) CollectUnread(*doc_->value, path, doc_->read, doc_->readObjects, fileName_, out);
    return out;
}

int SceneReader::WarnUnreadFields() const {
    const std::vector<std::string> unread = UnreadFields();
    for (const std::string& line : unread) platform::Log::Warning(line);
    return static_cast<int>(unread.size());
}

void SceneReader::StopTrackingReads() {
    // With the flag off NoteRead returns at once, so the sets cleared here stay empty for the rest
    // of this reader's life.
    doc_->trackReads = false;
    doc_->read.clear();
    doc_->readObjects.clear();
}

SceneReader::SceneReader(std::string fileName) : doc_(std::make_unique<Doc>()), fileName_(std::move(fileName)) {}
// Doc is only declared in the header, and unique_ptr needs the complete type to delete it, so the
// destructor has to be defined here, after Doc.
SceneReader::~SceneReader() = default;

namespace {
// The nesting depth of lists and objects in a JSON text, counted without parsing it (brackets inside
// strings do not count), so that a deep document is refused before anything walks it recursively.
size_t NestingDepth(std::string_view text) {
    size_t depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (const char c : text) {
        if (inString) {
            // An escaped character is passed over, so the quote in \" does not end the string and
            // a bracket after it is still not counted. As an example, [{"a": "[["}] has a depth of
            // 2.
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if ((c == ']' || c == '}') && depth > 0) {
            // depth is unsigned, and the guard above keeps a stray closing bracket from wrapping
            // it round. Unbalanced text is left for the parser to refuse.
            --depth;
        }
    }
    return deepest;
}
}  // namespace

std::unique_ptr<SceneReader> SceneReader::FromText(std::string_view text, std::string fileName) {
    // The constructor is private, which std::make_unique cannot reach. The reader returned is
    // non-null even on failure; callers learn of that from errors() and an absent root.
    std::unique_ptr<SceneReader> reader(new SceneReader(std::move(fileName)));
    // The hash is set before any refusal, so a text that fails to parse has one too. std::hash
    // promises equal results only within one run of the program, so the value is not one to store.
    reader->textHash_ = std::hash<std::string_view>{}(text);
    // A depth of exactly 64 is accepted and 65 is refused.
    if (NestingDepth(text) > kMaxNesting) {
        reader->Report("", "expected a JSON document nested at most " + std::to_string(kMaxNesting) + " levels deep");
        return reader;
    }
    std::string error;
    json value = ParseJsonDocument(text, error);
    if (error.empty())
        reader->doc_->value = std::make_shared<const json>(std::move(value));
    else
        reader->Report("", "expected a JSON document (" + error + ")");
    return reader;
}

namespace {
// The parses kept (FromFile's keepParse): a file whose text is what it was when it was last parsed
// reuses that parse (the text is compared, so a file changed on disk is parsed anew).
struct ParsedFile {
    std::string text;
    // Shared ownership lets the cache drop an entry while a reader is still using that document.
    std::shared_ptr<const json> value;
};
std::unordered_map<std::string, ParsedFile>& ParsedFiles() {
    static std::unordered_map<std::string, ParsedFile> files;
    return files;
}
constexpr size_t kMaxParsedFiles = 8;  // the game has two scene files; tests read many more
}  // namespace

std::unique_ptr<SceneReader> SceneReader::FromFile(const std::string& filePath, std::string fileName, bool keepParse) {
    // Binary mode keeps the bytes as they are on disk, with no translation of line ends, for the
    // hash and for the comparison with the kept text.
    std::ifstream in(filePath, std::ios::binary);
    if (!in) {
        std::unique_ptr<SceneReader> reader(new SceneReader(std::move(fileName)));
        reader->Report("", "expected a readable scene file");
        return reader;
    }
    std::stringstream stream;
    stream << in.rdbuf();
    std::string text = std::move(stream).str();
    auto& files = ParsedFiles();
    // The key is the path as the caller wrote it, so two spellings of one path are two entries. A
    // match is used whatever keepParse says, and the nesting check and parse are skipped because
    // this same text has already passed them.
    if (auto it = files.find(filePath); it != files.end() && it->second.text == text) {
        std::unique_ptr<SceneReader> reader(new SceneReader(std::move(fileName)));
        reader->textHash_ = std::hash<std::string_view>{}(text);
        reader->doc_->value = it->second.value;
        return reader;
    }
    std::unique_ptr<SceneReader> reader = FromText(text, std::move(fileName));
    // The entry is stale once the text differs, so it goes even when the new parse will not be
    // kept. Erasing before the size test also means that replacing one of eight entries does not
    // empty the cache.
    files.erase(filePath);
    // A failed parse is not kept, so each later read of that file reports its error again.
    if (keepParse && reader->doc_->value) {
        // A full cache is emptied outright and not trimmed by age: with eight other files held,
        // storing a ninth leaves one entry.
        if (files.size() >= kMaxParsedFiles) files.clear();
        // The text may be moved only now, after FromText has finished with its view of it.
        files[filePath] = ParsedFile{std::move(text), reader->doc_->value};
    }
    return reader;
}

SceneNode SceneReader::root() {
    if (!doc_->value) return SceneNode(nullptr, this, "");
    // The root's path is empty, so its children's paths start with the key itself and have no
    // leading dot.
    return SceneNode(doc_->value.get(), this, "");
}

void SceneReader::Report(std::string path, std::string expected) {
    // Each refusal adds one entry, and the ranged Int and Float depend on that growth to notice
    // that a read was refused.
    errors_.push_back(SceneError{fileName_, std::move(path), std::move(expected)});
}

int SceneReader::LogErrors() const {
    // Errors are logged in the order they were reported and stay in the list, so a second call
    // logs them again.
    for (const SceneError& e : errors_) platform::Log::Error(e.Message());
    return static_cast<int>(errors_.size());
}
