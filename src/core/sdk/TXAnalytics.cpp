// The analytics module of the publisher SDK shell.
#include "core/sdk/TXAnalytics.h"

#include "platform/Log.h"
#include "platform/World.h"

namespace {
// Builds analytics events and hands them to the current World's queue, stamped with that World's
// time. The flag only records that the module was started; sending does not consult it.
// Progression and design events differ just in their kind and fields.
bool initialized = false;
// A new World is a new run of the game: the module starts over with it.
const bool resetHook = (platform::World::AddRunResetHook([] { initialized = false; }), true);
}  // namespace

const char* ToString(LevelStatus status) {
    switch (status) {
        case LevelStatus::Start: return "Start";
        case LevelStatus::Complete: return "Complete";
        case LevelStatus::Fail: return "Fail";
    }
    // Reached only by a value cast from outside the enumeration, such as 7.
    return "Unknown";
}

void TXAnalytics::Initialize() {
    (void)resetHook;
    // Keeps the log line to one per run.
    if (initialized) return;
    initialized = true;
    platform::Log::Debug("Analytics SDK initialised");
}

bool TXAnalytics::IsInitialized() { return initialized; }

void TXAnalytics::NewProgressionEvent(LevelStatus status, const std::string& level, const std::string& subLevel,
                                      int32_t score) {
    auto& world = platform::World::Current();
    platform::AnalyticsEvent e;
    e.time = world.time();
    e.kind = "progression";
    e.fields = {{"status", std::string(ToString(status))},
                {"statusCode", static_cast<int64_t>(status)},
                {"level", level},
                {"subLevel", subLevel},
                {"score", static_cast<int64_t>(score)}};
    world.analytics().Send(std::move(e));
}

void TXAnalytics::NewDesignEvent(const std::string& eventId, float eventValue) {
    auto& world = platform::World::Current();
    platform::AnalyticsEvent e;
    e.time = world.time();
    e.kind = "design";
    e.fields = {{"eventId", eventId}, {"value", static_cast<double>(eventValue)}};
    world.analytics().Send(std::move(e));
}
