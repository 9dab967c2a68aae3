// The analytics queue file.
#include "platform/Analytics.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/Log.h"

namespace platform {

AnalyticsValue AnalyticsEvent::Get(const std::string& key) const {
    for (auto& [k, v] : fields)
        if (k == key) return v;
    return std::string();
}

void Analytics::Send(AnalyticsEvent e) {
    if (!queueFile_.empty()) {
        nlohmann::json j;
        j["time"] = e.time;
        j["kind"] = e.kind;
        for (auto& [k, v] : e.fields) std::visit([&](auto&& x) { j[k] = x; }, v);
        std::ofstream out(queueFile_, std::ios::app);
        out << j.dump() << "\n";
        if (!out && !warned_) {
            warned_ = true;
            Log::Warning("Analytics queue " + queueFile_ + " cannot be written; events are kept in memory.");
        }
    }
    captured_.push_back(std::move(e));
}

}  // namespace platform
