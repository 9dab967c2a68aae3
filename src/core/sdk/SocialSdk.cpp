// The social SDK shell.
#include "core/sdk/SocialSdk.h"

#include <cstdlib>

#include "platform/Log.h"
#include "platform/Settings.h"
#include "platform/World.h"

namespace {
// Resolves the credentials of the social SDK, checks them, and keeps the outcome of one successful
// initialisation per run. ResolveCredentials picks an id and a token, each with a note of its
// source, and Init passes them through the two validators before it touches the shared state. The
// accessors read that state, so they return empty strings until Init has succeeded. The full token
// stays in the caller's credentials; the state receives only its masked form. A run reset replaces
// the whole state, after which Init can run again.
struct State {
    bool initialized = false;
    std::string appId;
    std::string locale;
    std::string maskedToken;
};
State state;
// The comma expression registers the hook during static initialisation and yields true. It stands
// after the state in this file, so the state is constructed first.
const bool resetHook = (platform::World::AddRunResetHook([] { state = State{}; }), true);

// Compares against explicit ASCII ranges, so the result does not depend on the C locale. An empty
// string passes, which is why the validators test for emptiness first.
bool AllowedChars(const std::string& s, const std::string& extra) {
    for (char c : s) {
        const bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!alnum && extra.find(c) == std::string::npos) return false;
    }
    return true;
}

// An unset variable and one set to nothing both come back empty, so either lets ResolveCredentials
// fall through to the settings.
std::string FromEnv(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}
}  // namespace

SocialCredentials SocialSdk::ResolveCredentials(const platform::Settings& settings) {
    SocialCredentials c;
    if (std::string env = FromEnv(kAppIdEnv); !env.empty()) {
        c.appId = env;
        c.appIdSource = kAppIdEnv;
    } else if (settings.HasKey(kAppIdKey)) {
        c.appId = settings.GetString(kAppIdKey, kPlaceholderAppId);
        c.appIdSource = std::string("setting \"") + kAppIdKey + "\"";
    } else {
        c.appId = kPlaceholderAppId;
        c.appIdSource = "placeholder";
    }
    // The token is resolved independently of the id, so the two may come from different sources,
    // such as the id from the environment and the token from the settings.
    if (std::string env = FromEnv(kClientTokenEnv); !env.empty()) {
        c.clientToken = env;
        c.tokenSource = kClientTokenEnv;
    } else if (settings.HasKey(kClientTokenKey)) {
        c.clientToken = settings.GetString(kClientTokenKey, kPlaceholderClientToken);
        c.tokenSource = std::string("setting \"") + kClientTokenKey + "\"";
    } else {
        c.clientToken = kPlaceholderClientToken;
        c.tokenSource = "placeholder";
    }
    return c;
}

std::string SocialSdk::ValidateAppId(const std::string& appId) {
    if (appId.empty()) return "the application id is empty";
    if (appId.size() > 64) return "the application id is longer than 64 characters";
    if (!AllowedChars(appId, "._-")) return "the application id has characters other than letters, digits, '.', '_' and '-'";
    return {};
}

std::string SocialSdk::ValidateClientToken(const std::string& token) {
    if (token.empty()) return "the client token is empty";
    if (token.size() < 8) return "the client token is shorter than 8 characters";
    if (token.size() > 256) return "the client token is longer than 256 characters";
    if (!AllowedChars(token, "._-|")) return "the client token has characters other than letters, digits, '.', '_', '-' and '|'";
    return {};
}

std::string SocialSdk::MaskToken(const std::string& token) {
    if (token.empty()) return "(none)";
    // Tokens of 8 to 11 characters are valid yet show nothing here; from 12 on, the four visible
    // characters leave at least eight hidden.
    if (token.size() < 12) return "****";
    return "****" + token.substr(token.size() - 4);
}

bool SocialSdk::Init(const SocialCredentials& credentials, const std::string& locale) {
    (void)resetHook;
    // New credentials or another locale passed after a success are ignored until the run is reset.
    // A failed call leaves the state untouched, so it can be retried.
    if (state.initialized) return true;
    if (std::string why = ValidateAppId(credentials.appId); !why.empty()) {
        platform::Log::Warning("Social SDK not initialised: " + why + " (from " + credentials.appIdSource + ").");
        return false;
    }
    if (std::string why = ValidateClientToken(credentials.clientToken); !why.empty()) {
        platform::Log::Warning("Social SDK not initialised: " + why + " (from " + credentials.tokenSource + ").");
        return false;
    }
    state.initialized = true;
    state.appId = credentials.appId;
    state.locale = locale;
    state.maskedToken = MaskToken(credentials.clientToken);
    platform::Log::Debug("Social SDK initialised: application id " + state.appId + " (" + credentials.appIdSource +
                         "), client token " + state.maskedToken + " (" + credentials.tokenSource + "), locale " +
                         locale);
    // This matches the literal source text set by ResolveCredentials, so both places must change
    // together.
    if (credentials.appIdSource == "placeholder" || credentials.tokenSource == "placeholder")
        platform::Log::Debug(std::string("Social SDK runs with development placeholders; set \"") + kAppIdKey +
                             "\" and \"" + kClientTokenKey + "\" (or " + kAppIdEnv + " and " + kClientTokenEnv +
                             ") for a release build");
    return true;
}

bool SocialSdk::IsInitialized() { return state.initialized; }
const std::string& SocialSdk::appId() { return state.appId; }
const std::string& SocialSdk::locale() { return state.locale; }
const std::string& SocialSdk::maskedClientToken() { return state.maskedToken; }
