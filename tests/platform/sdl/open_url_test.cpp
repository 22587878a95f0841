// Only web addresses reach the system: anything else from a setting is refused with one error. (The
// accepted path hands the address to the system browser, so it is not run here.)

#include "platform/sdl/open_url.h"

#include "engine/core/log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace loopway;

TEST(OpenUrl, RefusesAnythingButHttpAndHttpsWithOneErrorNamingTheAddress)
{
    const char* refused[] = {"",
                             "file:///etc/passwd",
                             "javascript:alert(1)",
                             "ftp://example.org",
                             "  https://example.org",
                             "example.org",
                             "HTTPS:/broken"};
    for (const char* url : refused)
    {
        std::vector<std::string> errors;
        auto previous = engine::Log::SetSink(
            [&](engine::LogLevel level, std::string_view, std::string_view message)
            {
                if (level == engine::LogLevel::Error)
                    errors.emplace_back(message);
            });
        EXPECT_FALSE(platform::OpenUrl(url)) << url;
        engine::Log::SetSink(std::move(previous));
        ASSERT_EQ(errors.size(), 1u) << url;
        EXPECT_NE(errors[0].find("'" + std::string(url) + "'"), std::string::npos) << errors[0];
    }
}
