// Debug, warning and error lines, sent to one replaceable sink (stderr by default; tests capture).
#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace platform {

enum class LogLevel { Debug, Warning, Error };

class Log {
public:
    using Sink = std::function<void(LogLevel, const std::string&)>;

    static void Debug(std::string_view line);
    static void Warning(std::string_view line);
    static void Error(std::string_view line);
    static void Write(LogLevel level, std::string_view line);

    /// Replaces the sink; an empty sink restores the default (stderr). Returns the previous one.
    static Sink SetSink(Sink sink);
    /// Debug lines are dropped unless enabled (the default sink prints warnings and errors only).
    static void SetDebugEnabled(bool enabled);
    static bool DebugEnabled();
    /// How many error lines were written since the start (the soak and end-to-end runs check this).
    static int ErrorCount();
};

const char* ToString(LogLevel level);

}  // namespace platform
