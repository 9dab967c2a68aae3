// The social SDK's credentials: where they come from, their validation, and a token never written
// in the clear.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "flow/GameManager.h"
#include "flow/GameplayManager.h"
#include "flow/SessionManager.h"
#include "core/sdk/SocialSdk.h"
#include "platform/Camera.h"
#include "support/flow_scenes.h"
#include "support/support.h"

using namespace platform;
using testing_support::LogCapture;
using testing_support::RegisterBothScenes;
using testing_support::StepSeconds;
using testing_support::TempDir;

namespace {

// Sets (or clears, for nullptr) an environment variable for the scope of a test.
struct EnvVar {
    // Kept for the destructor, which must unset the same variable the constructor touched.
    std::string name;
    // The argument is moved into name, so the body reads name and not n, which has been moved
    // from. The last argument of setenv makes it overwrite a value already present.
    EnvVar(std::string n, const char* value) : name(std::move(n)) {
        if (value)
            setenv(name.c_str(), value, 1);
        else
            unsetenv(name.c_str());
    }
    // Leaves the variable unset whichever way the constructor went, so the next test starts
    // without it.
    ~EnvVar() { unsetenv(name.c_str()); }
};
}  // namespace

// The sources are added weakest first in one World, so each step shows the new source winning over
// those already in place.
TEST(SocialSdk, CredentialsComeFromTheEnvironmentThenSettingsThenPlaceholders) {
    // Both variables are cleared first, or values set on the machine running the tests would hide
    // the placeholders and the settings.
    EnvVar id("BREWLINE_SOCIAL_APP_ID", nullptr), token("BREWLINE_SOCIAL_CLIENT_TOKEN", nullptr);
    World world;
    SocialCredentials c = SocialSdk::ResolveCredentials(world.settings());
    EXPECT_EQ(c.appId, SocialSdk::kPlaceholderAppId);
    EXPECT_EQ(c.clientToken, SocialSdk::kPlaceholderClientToken);
    world.settings().SetString("social_app_id", "4455667788");
    world.settings().SetString("social_client_token", "abcdef0123456789abcdef0123456789");
    c = SocialSdk::ResolveCredentials(world.settings());
    EXPECT_EQ(c.appId, "4455667788");
    EXPECT_EQ(c.clientToken, "abcdef0123456789abcdef0123456789");
    // The settings still hold their values here, so these results show the environment taking
    // precedence over them and not merely filling a gap.
    EnvVar id2("BREWLINE_SOCIAL_APP_ID", "99"), token2("BREWLINE_SOCIAL_CLIENT_TOKEN", "fromenv-token-1234");
    c = SocialSdk::ResolveCredentials(world.settings());
    EXPECT_EQ(c.appId, "99");
    EXPECT_EQ(c.clientToken, "fromenv-token-1234");
    // The source is the variable's name, which lets a message say where a token came from without
    // quoting it.
    EXPECT_EQ(c.tokenSource, "BREWLINE_SOCIAL_CLIENT_TOKEN");
}

// The validators return an empty string for an accepted value and a non-empty reason for a refused
// one, hence the comparisons with "".
TEST(SocialSdk, ValidatesAndNeverWritesTheTokenInTheClear) {
    EXPECT_NE(SocialSdk::ValidateAppId(""), "");
    EXPECT_NE(SocialSdk::ValidateAppId("12 34"), "");
    // All 65 characters are digits, so only the length can be the reason for refusal.
    EXPECT_NE(SocialSdk::ValidateAppId(std::string(65, '1')), "");
    EXPECT_EQ(SocialSdk::ValidateAppId("1234567890"), "");
    EXPECT_NE(SocialSdk::ValidateClientToken(""), "");
    EXPECT_NE(SocialSdk::ValidateClientToken("short"), "");
    EXPECT_NE(SocialSdk::ValidateClientToken("has\"quote\"inside"), "");
    EXPECT_EQ(SocialSdk::ValidateClientToken("0123456789abcdef|xyz"), "");
    // Sixteen characters keep their last four; the seven-character token below shows none, as four
    // of seven would give away too much of it.
    EXPECT_EQ(SocialSdk::MaskToken("0123456789abcdef"), "****cdef");
    EXPECT_EQ(SocialSdk::MaskToken("0123456"), "****");

    const std::string secret = "s3cr3t-t0ken-value-XYZW";
    // Set before the World is built, so that startup finds this token rather than a placeholder.
    EnvVar token("BREWLINE_SOCIAL_CLIENT_TOKEN", secret.c_str());
    TempDir dir;
    LogCapture log;
    {
        // The inner block destroys the World before the log and the files are searched, so
        // whatever it writes while running, quitting or being torn down is covered.
        World world(1, dir.path());
        RegisterBothScenes(world);
        world.LoadScene(0);
        StepSeconds(world, 1.0);
        world.Quit();
        EXPECT_TRUE(SocialSdk::IsInitialized());
        EXPECT_EQ(SocialSdk::maskedClientToken(), "****XYZW");
    }
    EXPECT_FALSE(log.Contains(secret)) << log.Dump();
    for (const char* file : {"settings.json", "analytics.jsonl", "loc_gd_v2.dat"}) {
        std::ifstream in(dir.File(file), std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        EXPECT_EQ(all.str().find(secret), std::string::npos) << file;
    }
}

// The spaces make the token invalid. Init then returns false, leaves the SDK uninitialised and
// logs one warning naming the variable the token came from.
TEST(SocialSdk, ABadTokenIsRefusedWithAWarningThatDoesNotQuoteIt) {
    EnvVar token("BREWLINE_SOCIAL_CLIENT_TOKEN", "bad token with spaces");
    World world;
    LogCapture log;
    EXPECT_FALSE(SocialSdk::Init(SocialSdk::ResolveCredentials(world.settings()), "en_US"));
    EXPECT_FALSE(SocialSdk::IsInitialized());
    EXPECT_EQ(log.Count(LogLevel::Warning, "Social SDK not initialised"), 1);
    EXPECT_TRUE(log.Contains("BREWLINE_SOCIAL_CLIENT_TOKEN"));
    EXPECT_FALSE(log.Contains("bad token with spaces"));
}
