// The publisher SDK's attribution module: its callback set and its settings record. The game uses
// neither; they are kept so the module can be switched on per build.
#pragma once
#include <functional>
#include <string>

enum class TXMMPLogLevel { Verbose, Debug, Info, Warning, Error, Suppress };

/// The attribution module's settings (a per-build resource of the SDK).
struct TXMMPSettings {
    std::string appToken;  // the attribution app token, a per-build value
    TXMMPLogLevel logLevel = TXMMPLogLevel::Info;
    bool sendInBackground = true;
};

class TXMMP {
public:
    /// What the attribution module reports back; every member may be empty.
    struct CallbackSet {
        std::function<void(const std::string& attribution)> onAttributionChanged;
        std::function<void(const std::string& eventName)> onEventTracked;
        std::function<void(const std::string& message)> onEventFailed;
        std::function<void(const std::string& message)> onSessionFailed;
    };
    static inline CallbackSet Callbacks;
};
