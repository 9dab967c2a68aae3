// A save file as JSON.
#include "core/save/SaveDump.h"

#include <charconv>
#include <cmath>
#include <sstream>

#include "core/save/SaveCodec.h"
#include "core/save/SaveFileStore.h"
#include "platform/Log.h"

namespace save {

namespace {

// The shortest text that reads back as the same float.
std::string Number(float value) {
    // Tested before to_chars, which would write a bare nan or inf that JSON does not allow.
    if (std::isnan(value)) return "\"NaN\"";
    if (std::isinf(value)) return value > 0 ? "\"Infinity\"" : "\"-Infinity\"";
    char buf[32];
    auto result = std::to_chars(buf, buf + sizeof buf, value);
    // to_chars adds no terminating null, so the length comes from `result.ptr`. The float overload
    // writes 0.1f as 0.1, where widening to double first would give 0.10000000149011612.
    return std::string(buf, result.ptr);
}

const char* Bool(bool b) { return b ? "true" : "false"; }

}  // namespace

void WriteJson(const GameData& d, std::ostream& out) {
    out << "{\n";
    out << "  \"money\": " << Number(d.money) << ",\n";
    out << "  \"moneyMultiplier\": " << Number(d.moneyMultiplier) << ",\n";
    out << "  \"recipData\": ";
    // An absent list is written as null and a present but empty one as [], so the two stay
    // distinct in the output.
    if (!d.recipData) {
        out << "null";
    } else {
        out << "[";
        for (std::size_t i = 0; i < d.recipData->size(); ++i) {
            const RecipeData& r = (*d.recipData)[i];
            // The separator goes before the entry, so no comma trails the last one, which JSON
            // would refuse.
            out << (i ? ",\n" : "\n") << "    {\"recipeID\": " << r.recipeID << ", \"isUnlocked\": " << Bool(r.isUnlocked)
                << ", \"ReciepTutorialFinished\": " << Bool(r.ReciepTutorialFinished) << "}";
        }
        out << (d.recipData->empty() ? "]" : "\n  ]");
    }
    // The section above leaves its line open whichever branch ran, so the next key brings the
    // comma and line break.
    out << ",\n  \"ingredientData\": ";
    if (!d.ingredientData) {
        out << "null";
    } else {
        out << "[";
        for (std::size_t i = 0; i < d.ingredientData->size(); ++i) {
            const IngredientData& g = (*d.ingredientData)[i];
            // The cast prints the stored number even when it matches no named enumerator.
            out << (i ? ",\n" : "\n") << "    {\"ingredientType\": " << static_cast<int32_t>(g.ingredientType)
                << ", \"ingredientAmount\": " << g.ingredientAmount << "}";
        }
        out << (d.ingredientData->empty() ? "]" : "\n  ]");
    }
    out << ",\n  \"customerManagerData\": ";
    if (!d.customerManagerData) {
        out << "null";
    } else {
        out << "{\"routeOneUnlockedData\": " << Bool(d.customerManagerData->routeOneUnlockedData)
            << ", \"routeTwoUnlockedData\": " << Bool(d.customerManagerData->routeTwoUnlockedData) << "}";
    }
    out << ",\n  \"gameplayManagerData\": ";
    if (!d.gameplayManagerData) {
        out << "null";
    } else {
        const GameplayManagerData& g = *d.gameplayManagerData;
        out << "{\"currentDay\": " << g.currentDay << ", \"currentLevel\": " << g.currentLevel << ", \"totalXP\": " << g.totalXP << "}";
    }
    out << ",\n  \"currentUpgradeSteps\": " << d.currentUpgradeSteps << ",\n";
    out << "  \"currentGameExperience\": " << Number(d.currentGameExperience) << "\n}\n";
}

nrbf::Status DumpSave(const std::filesystem::path& file, std::ostream& out) {
    // The player names this file, so a link to it is fine.
    auto bytes = ReadWholeFile(file, SaveFileStore::kMaxFileBytes, platform::Links::Follow);
    if (!bytes.ok()) return bytes.error();
    if (bytes->empty()) return nrbf::Error{file.string() + " is empty, not a save file"};
    // A default codec tries the game's own layout first and then the object graph, so a save in
    // another shape can still be dumped. RepairLoadedValues is not called here: a stored day of -3
    // appears as -3.
    auto decoded = SaveCodec().Decode(bytes.value());
    if (!decoded.ok()) return nrbf::Error{file.string() + " is not a save file: " + decoded.error().ToString()};
    // A member missing from the file appears in the JSON with its default and no mark, so the log
    // is where the difference shows.
    for (const auto& w : decoded->warnings) platform::Log::Warning(file.string() + ": " + w);
    std::ostringstream text;  // all or nothing on the stream
    WriteJson(decoded->data, text);
    out << text.str();
    return nrbf::Ok();
}

}  // namespace save
