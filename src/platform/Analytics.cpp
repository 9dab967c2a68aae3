// The analytics queue file.
#include "platform/Analytics.h"

#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "platform/Log.h"
#include "platform/Settings.h"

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
        for (auto& [k, v] : e.fields) std::visit([&j, &key = k](auto&& x) { j[key] = x; }, v);
        std::string error;
        if (!Append(j.dump() + "\n", error) && !warned_) {
            warned_ = true;
            Log::Warning("Analytics queue " + queueFile_ + " cannot be written (" + error + "); events are not queued.");
        }
    }
    captured_.push_back(std::move(e));
    if (captured_.size() > kMaxCaptured) captured_.pop_front();
}

bool Analytics::OpenQueue(std::string& error) {
    queue_ = OpenForAppend(queueFile_, Links::Refuse, error);
    if (!queue_.valid()) {
        // A link, FIFO or folder in the queue's place is moved aside, and a new queue started.
        struct stat info {};
        if (::lstat(queueFile_.c_str(), &info) != 0 || S_ISREG(info.st_mode)) return false;
        const std::string aside = MoveAside(queueFile_, "odd");
        if (aside.empty()) return false;
        Log::Warning("Analytics queue: " + error + "; it was moved to " + aside);
        queue_ = OpenForAppend(queueFile_, Links::Refuse, error);
        if (!queue_.valid()) return false;
    }
    struct stat info {};
    queueBytes_ = ::fstat(queue_.get(), &info) == 0 ? static_cast<std::size_t>(info.st_size) : 0;
    return true;
}

bool Analytics::Append(const std::string& line, std::string& error) {
    if (!queue_.valid() && !OpenQueue(error)) return false;
    if (queueBytes_ + line.size() > maxQueueBytes_ && !DropOldest(error)) return false;
    if (!WriteAll(queue_, line, queueFile_, error)) {
        queue_.Close();  // reopened, and its size looked at again, by the next event
        return false;
    }
    queueBytes_ += line.size();
    return true;
}

// Rewrites the queue with only its newest lines, down to half the cap, so that the rewrite happens
// once per half a cap of events rather than for every event.
bool Analytics::DropOldest(std::string& error) {
    std::string text;
    FileProblem problem;
    if (!ReadRegularFile(queueFile_, 2 * maxQueueBytes_ + (1u << 16), Links::Refuse, text, problem)) {
        // Unreadable or grown far past the cap by someone else: start the queue again.
        text.clear();
    }
    std::size_t from = text.size() > maxQueueBytes_ / 2 ? text.size() - maxQueueBytes_ / 2 : 0;
    if (from > 0) {
        const std::size_t nextLine = text.find('\n', from - 1);
        from = nextLine == std::string::npos ? text.size() : nextLine + 1;
    }
    const std::string kept = text.substr(from);
    queue_.Close();
    if (const std::string failed = WriteFileAtomically(queueFile_, kept); !failed.empty()) {
        error = failed;
        return false;
    }
    return OpenQueue(error);
}

}  // namespace platform
