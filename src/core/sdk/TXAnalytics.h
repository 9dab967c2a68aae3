// The publisher SDK's analytics module: progression and design events. Every event goes to the
// engine's analytics queue (a JSON line in the data folder, and the capture that tests read).
#pragma once
#include <cstdint>
#include <string>

/// Progression status of a level (the SDK's own numbering).
enum class LevelStatus : int32_t { Start = 1, Complete = 2, Fail = 3 };

const char* ToString(LevelStatus status);

/// The ad networks whose impressions the SDK can report (the SDK's own numbering).
enum class AdNetwork : int32_t {
    Network1 = 1, Network2, Network3, Network4, Network5, Network6, Network7, Network8
};
inline constexpr AdNetwork kAdNetworks[] = {AdNetwork::Network1, AdNetwork::Network2, AdNetwork::Network3,
                                            AdNetwork::Network4, AdNetwork::Network5, AdNetwork::Network6,
                                            AdNetwork::Network7, AdNetwork::Network8};

class TXAnalytics {
public:
    /// Starts the analytics module; events sent before it still reach the queue. Safe to call twice.
    static void Initialize();
    static bool IsInitialized();

    /// A progression event: kind "progression", fields "status" (name), "statusCode", "level",
    /// "subLevel" and "score".
    static void NewProgressionEvent(LevelStatus status, const std::string& level, const std::string& subLevel,
                                    int32_t score);
    /// A design event: kind "design", fields "eventId" and "value".
    static void NewDesignEvent(const std::string& eventId, float eventValue);

    /// The hook that would report the impressions of one ad network. The game shows no ads, so it
    /// does nothing and sends no event; it is kept so a build with ads can fill it in.
    static void SubscribeAdImpressions(AdNetwork /*network*/) {}
};
