// The social SDK shell: its initialisation with an application id, a client token and a locale.
//
// The id and token are per-build values: they come from the stored settings ("social_app_id",
// "social_client_token"), overridden by the environment (BREWLINE_SOCIAL_APP_ID,
// BREWLINE_SOCIAL_CLIENT_TOKEN), with development placeholders as the fallback. The token is secret:
// it is never logged, written or kept; only whether one is present and a masked form are.
#pragma once
#include <string>

namespace platform {
class Settings;
}

struct SocialCredentials {
    std::string appId;
    std::string clientToken;
    std::string appIdSource;  // where the id came from, for messages ("settings", the variable's name...)
    std::string tokenSource;
};

class SocialSdk {
public:
    static constexpr const char* kAppIdKey = "social_app_id";
    static constexpr const char* kClientTokenKey = "social_client_token";
    static constexpr const char* kAppIdEnv = "BREWLINE_SOCIAL_APP_ID";
    static constexpr const char* kClientTokenEnv = "BREWLINE_SOCIAL_CLIENT_TOKEN";
    static constexpr const char* kPlaceholderAppId = "000000000000000";
    static constexpr const char* kPlaceholderClientToken = "00000000000000000000000000000000";

    /// The credentials of this build: environment first, then settings, then the placeholders.
    static SocialCredentials ResolveCredentials(const platform::Settings& settings);

    /// Empty when the id is plausible (1 to 64 of letters, digits, '.', '_', '-'), else why not.
    static std::string ValidateAppId(const std::string& appId);
    /// Empty when the token is plausible (8 to 256 of letters, digits, '.', '_', '-', '|'), else why
    /// not. The message never contains the token.
    static std::string ValidateClientToken(const std::string& token);
    /// "(none)" for an empty token, "****" for a short one, else "****" and the last four characters.
    static std::string MaskToken(const std::string& token);

    /// Initialises the SDK; false (with a warning naming the bad value's source) when the id or the
    /// token is not plausible. A second call after success does nothing and returns true.
    static bool Init(const SocialCredentials& credentials, const std::string& locale);

    static bool IsInitialized();
    static const std::string& appId();
    static const std::string& locale();
    /// The masked token of the last successful initialisation.
    static const std::string& maskedClientToken();
};
