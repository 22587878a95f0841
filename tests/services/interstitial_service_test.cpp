/*
 * Runs the null interstitial service through one table of locations and checks two answers against
 * each other: whether the location is allowed and what a show request then does. An allowed
 * location gives one log line, a refused one gives none, and the callback runs once in both.
 */
#include "services/interstitial_service.h"

#include "progression/prefs_fixture.h"

#include <gtest/gtest.h>

using namespace loopway;

namespace
{
class InterstitialServiceTest : public test::PrefsFixture
{
};
} // namespace

TEST_F(InterstitialServiceTest, NullServiceLogsOnlyAllowedLocationsAndAlwaysCallsBackOnce)
{
    struct Case
    {
        const char* location;
        bool allowed;
    };
    // Only the two exact spellings are refused: "preLevel" fails the check, while "PreLevel" and
    // the empty text pass.
    const Case cases[] = {{"preLevel", false}, {"backToMainMenu", false}, {"fail", true},
                          {"postLevel", true}, {"PreLevel", true},        {"", true}};
    InterstitialService::SetServiceImplementation(std::make_unique<NullInterstitialService>());
    for (const Case& c : cases)
    {
        mLog.clear();
        EXPECT_EQ(InterstitialService::IsLocationAllowed(c.location), c.allowed) << c.location;
        int calls = 0;
        InterstitialService::Instance().ShowInterstitial(c.location, [&] { ++calls; });
        EXPECT_EQ(calls, 1) << c.location;
        if (c.allowed)
        {
            // Stops the test here on a wrong size, because the next line reads the first entry.
            ASSERT_EQ(mLog.size(), 1u) << c.location;
            EXPECT_EQ(mLog[0].message, std::string("Showing interstitial: ") + c.location);
        }
        else
        {
            EXPECT_TRUE(mLog.empty()) << c.location;
        }
    }
    InterstitialService::Instance().ShowInterstitial("fail", nullptr); // a null callback is allowed
}
