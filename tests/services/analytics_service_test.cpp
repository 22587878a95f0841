#include "services/analytics_service.h"

#include "progression/prefs_fixture.h"
#include "services/json_utils.h"

#include <gtest/gtest.h>

using namespace loopway;

namespace
{
class AnalyticsServiceTest : public test::PrefsFixture
{
};
} // namespace

TEST_F(AnalyticsServiceTest, ParametersRenderInInsertionOrder)
{
    auto nested = std::make_shared<EventParameters>(EventParameters{{"inner", 1}});
    struct Case
    {
        EventParameters parameters;
        const char* expected;
    };
    const Case cases[] = {
        {{}, "{  }"},
        {{{"b", 2}, {"a", "x"}}, R"({ "b": "2", "a": "x" })"},
        {{{"flag", true}, {"off", false}, {"n", -7}}, R"({ "flag": "true", "off": "false", "n": "-7" })"},
        {{{"outer", nested}, {"tail", "t"}}, R"({ "outer": { "inner": "1" }, "tail": "t" })"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JsonUtils::ToJsonString(c.parameters), c.expected);
}

TEST_F(AnalyticsServiceTest, AddingAKeyAgainKeepsItsPlace)
{
    EventParameters parameters;
    parameters.Add("a", 1).Add("b", std::string("two")).Add("a", 3);
    EXPECT_EQ(JsonUtils::ToJsonString(parameters), R"({ "a": "3", "b": "two" })");
}

TEST_F(AnalyticsServiceTest, NullServiceWritesNameAndParametersToTheLog)
{
    AnalyticsService::SetServiceImplementation(std::make_unique<NullAnalyticsService>());
    AnalyticsService::Instance().LogEvent("levelUp",
                                          {{"levelUpName", "mission_0_completed"}, {"userLevel", 0}});
    ASSERT_EQ(mLog.size(), 1u);
    EXPECT_EQ(mLog[0].message, R"(levelUp - { "levelUpName": "mission_0_completed", "userLevel": "0" })");
}
