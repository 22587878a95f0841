#include "engine/core/live_token.h"

#include "allocation_counter.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using loopway::engine::LiveToken;

TEST(LiveToken, AHandleFindsItsObjectUntilTheTokenGoesAndNeverAnotherInItsPlace)
{
    int first = 1, second = 2;
    auto token = std::make_unique<LiveToken>(&first);
    const LiveToken::Handle handle = token->Get();
    EXPECT_EQ(LiveToken::Find<int>(handle), &first);
    EXPECT_EQ(LiveToken::Find<int>(LiveToken::Handle{}), nullptr) << "the empty handle";

    token.reset();
    EXPECT_EQ(LiveToken::Find<int>(handle), nullptr);
    // The next token takes the freed place: the old handle still finds nothing.
    LiveToken next(&second);
    EXPECT_EQ(next.Get().index, handle.index);
    EXPECT_EQ(LiveToken::Find<int>(handle), nullptr);
    EXPECT_EQ(LiveToken::Find<int>(next.Get()), &second);

    next.Release(); // ended early, as an object does when it is taken out of play
    EXPECT_EQ(LiveToken::Find<int>(next.Get()), nullptr);
    EXPECT_EQ(next.Get().generation, 0u);
}

TEST(LiveToken, ACallbackHoldingAHandleFitsInsideAStdFunction)
{
    int object = 0;
    LiveToken token(&object);
    const LiveToken::Handle handle = token.Get();
    const std::uint32_t ticket = 7;
    loopway::test_support::AllocationCounter counter;
    std::function<void()> callback = [handle, ticket]
    {
        if (int* found = LiveToken::Find<int>(handle))
            *found += int(ticket);
    };
    callback();
    EXPECT_EQ(counter.Stop(), 0);
    EXPECT_EQ(object, 7);
}
