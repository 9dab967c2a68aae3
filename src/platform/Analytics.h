// The publisher SDK's analytics shell: events go, one JSON line each, to a queue file in the data
// folder (what the embedded SDK would upload later) and to an in-memory capture that tests read.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace platform {

using AnalyticsValue = std::variant<int64_t, double, bool, std::string>;

struct AnalyticsEvent {
    double time = 0;   // game time in seconds
    std::string kind;  // "progression" or "design"
    std::vector<std::pair<std::string, AnalyticsValue>> fields;
    /// The field's value, or an empty string value when missing.
    AnalyticsValue Get(const std::string& key) const;
};

class Analytics {
public:
    /// Events are only captured (not written) when `queueFile` is empty.
    explicit Analytics(std::string queueFile = {}) : queueFile_(std::move(queueFile)) {}
    void Send(AnalyticsEvent e);
    const std::vector<AnalyticsEvent>& captured() const { return captured_; }
    void ClearCapture() { captured_.clear(); }
    const std::string& queueFile() const { return queueFile_; }

private:
    std::string queueFile_;
    std::vector<AnalyticsEvent> captured_;
    bool warned_ = false;
};

}  // namespace platform
