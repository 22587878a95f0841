#include "engine/core/event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using loopway::engine::Event;
using loopway::engine::EventHandle;

TEST(Event, RaisesInSubscriptionOrder)
{
    Event<int> event;
    std::vector<std::string> calls;
    event.Add([&](int v) { calls.push_back("a" + std::to_string(v)); });
    event.Add([&](int v) { calls.push_back("b" + std::to_string(v)); });
    event.Raise(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1"}));
}

TEST(Event, ListenerRemovedDuringRaiseIsNotCalledLaterInThatRaise)
{
    Event<> event;
    std::vector<int> calls;
    EventHandle second;
    event.Add([&] {
        calls.push_back(1);
        event.Remove(second);
    });
    second = event.Add([&] { calls.push_back(2); });
    event.Raise();
    event.Raise();
    EXPECT_EQ(calls, (std::vector<int>{1, 1}));
    EXPECT_EQ(event.Count(), 1u);
}

TEST(Event, ListenerAddedDuringRaiseWaitsForTheNextRaise)
{
    Event<> event;
    std::vector<int> calls;
    bool added = false;
    event.Add([&] {
        calls.push_back(1);
        if (!added)
        {
            added = true;
            // Many adds force the container to grow while this listener runs.
            for (int i = 0; i < 100; ++i)
                event.Add([&] { calls.push_back(2); });
        }
    });
    event.Raise();
    EXPECT_EQ(calls, (std::vector<int>{1}));
    event.Raise();
    EXPECT_EQ(calls.size(), 102u);
}

TEST(Event, ListenerMayRemoveItselfAndNestedRaisesAreSafe)
{
    Event<int> event;
    std::vector<int> calls;
    EventHandle self;
    self = event.Add([&](int depth) {
        calls.push_back(depth);
        if (depth == 0)
            event.Raise(1); // nested raise sees itself still subscribed
        event.Remove(self);
    });
    event.Raise(0);
    event.Raise(2);
    EXPECT_EQ(calls, (std::vector<int>{0, 1}));
    EXPECT_EQ(event.Count(), 0u);
}
