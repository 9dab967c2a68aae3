// The log sink.
#include "platform/Log.h"

#include <cstdio>

namespace platform {
namespace {
// Every level goes through Write, which hands the line to one process-wide sink or, with none set,
// prints it to stderr. The sink sits in a function-local static, built on first use, so logging
// from static initializers finds it constructed.
Log::Sink& CurrentSink() {
    static Log::Sink sink;
    return sink;
}
bool g_debugEnabled = false;
int g_errorCount = 0;
}  // namespace

const char* ToString(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

void Log::Debug(std::string_view line) { Write(LogLevel::Debug, line); }
void Log::Warning(std::string_view line) { Write(LogLevel::Warning, line); }
void Log::Error(std::string_view line) { Write(LogLevel::Error, line); }

void Log::Write(LogLevel level, std::string_view line) {
    // Counted before the output is chosen, so errors add up under a custom sink too.
    if (level == LogLevel::Error) ++g_errorCount;
    std::string text(line);
    if (auto& sink = CurrentSink()) {
        sink(level, text);
        return;
    }
    // Only the stderr path filters Debug lines; an installed sink receives them whatever
    // g_debugEnabled says.
    if (level == LogLevel::Debug && !g_debugEnabled) return;
    std::fprintf(stderr, "[%s] %s\n", ToString(level), text.c_str());
}

Log::Sink Log::SetSink(Sink sink) {
    Sink previous = std::move(CurrentSink());
    CurrentSink() = std::move(sink);
    return previous;
}

void Log::SetDebugEnabled(bool enabled) { g_debugEnabled = enabled; }
bool Log::DebugEnabled() { return g_debugEnabled; }
int Log::ErrorCount() { return g_errorCount; }

}  // namespace platform
