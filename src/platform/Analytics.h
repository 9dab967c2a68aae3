// The publisher SDK's analytics shell: events go, one JSON line each, to a queue file in the data
// folder (what the embedded SDK would upload later) and to an in-memory capture that tests read.
// Both are bounded: past its cap the queue file drops its oldest events, and the capture keeps only
// the newest ones.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/SafeFile.h"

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
    /// The queue file's cap; past it the oldest events are dropped, down to half of it.
    static constexpr std::size_t kMaxQueueBytes = 1u << 20;
    /// The newest events kept in the capture.
    static constexpr std::size_t kMaxCaptured = 4096;

    /// Events are only captured (not written) when `queueFile` is empty.
    explicit Analytics(std::string queueFile = {}, std::size_t maxQueueBytes = kMaxQueueBytes)
        : queueFile_(std::move(queueFile)), maxQueueBytes_(maxQueueBytes) {}
    void Send(AnalyticsEvent e);
    const std::deque<AnalyticsEvent>& captured() const { return captured_; }
    void ClearCapture() { captured_.clear(); }
    const std::string& queueFile() const { return queueFile_; }

private:
    bool Append(const std::string& line, std::string& error);
    bool OpenQueue(std::string& error);
    bool DropOldest(std::string& error);

    std::string queueFile_;
    std::size_t maxQueueBytes_;
    FileHandle queue_;           // kept open between events
    std::size_t queueBytes_ = 0;  // the queue file's size as last seen
    std::deque<AnalyticsEvent> captured_;
    bool warned_ = false;
};

}  // namespace platform
