#include "engine/core/event.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using loopway::engine::Event;
using loopway::engine::EventConnection;
using loopway::engine::EventConnections;

TEST(Event, RaisesInSubscriptionOrder)
{
    Event<int> event;
    std::vector<std::string> calls;
    EventConnection a = event.Add([&](int v) { calls.push_back("a" + std::to_string(v)); });
    EventConnection b = event.Add([&](int v) { calls.push_back("b" + std::to_string(v)); });
    event.Raise(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1"}));
}

TEST(Event, ListenerRemovedDuringRaiseIsNotCalledLaterInThatRaise)
{
    Event<> event;
    std::vector<int> calls;
    EventConnection second;
    EventConnection first = event.Add(
        [&]
        {
            calls.push_back(1);
            second.Disconnect();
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
    EventConnections later;
    EventConnection adder = event.Add(
        [&]
        {
            calls.push_back(1);
            if (!added)
            {
                added = true;
                // Many adds force the container to grow while this listener runs.
                for (int i = 0; i < 100; ++i)
                    later += event.Add([&] { calls.push_back(2); });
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
    EventConnection self;
    self = event.Add(
        [&](int depth)
        {
            calls.push_back(depth);
            if (depth == 0)
                event.Raise(1); // nested raise sees itself still subscribed
            self.Disconnect();
        });
    event.Raise(0);
    event.Raise(2);
    EXPECT_EQ(calls, (std::vector<int>{0, 1}));
    EXPECT_EQ(event.Count(), 0u);
}

TEST(EventConnection, EndsTheSubscriptionWhenItGoesAndSurvivesTheEventGoingFirst)
{
    std::vector<std::string> calls;
    Event<int> event;
    {
        EventConnection scoped = event.Add([&](int v) { calls.push_back("scoped" + std::to_string(v)); });
        EXPECT_TRUE(scoped.IsConnected());
        EXPECT_TRUE(event.IsConnectedTo(scoped));
        event.Raise(1);
    }
    event.Raise(2); // the connection went: nobody hears this
    EXPECT_EQ(calls, (std::vector<std::string>{"scoped1"}));
    EXPECT_EQ(event.Count(), 0u);

    // The event goes first: the connection learns it, and its own end touches nothing.
    auto shortLived = std::make_unique<Event<int>>();
    EventConnection outliving = shortLived->Add([&](int) { calls.push_back("never"); });
    shortLived.reset();
    EXPECT_FALSE(outliving.IsConnected());
    outliving.Disconnect();
    EXPECT_EQ(calls.size(), 1u);
}

TEST(EventConnection, MovesKeepOneSubscriptionAndAssigningEndsTheOldOne)
{
    Event<> first, second;
    int heardFirst = 0, heardSecond = 0;
    EventConnection a = first.Add([&] { ++heardFirst; });
    EventConnection b = std::move(a);
    EXPECT_FALSE(a.IsConnected()); // NOLINT(bugprone-use-after-move): the moved-from state is what is tested
    first.Raise();
    EXPECT_EQ(heardFirst, 1);
    b = second.Add([&] { ++heardSecond; }); // ends the subscription to `first`
    first.Raise();
    second.Raise();
    EXPECT_EQ(heardFirst, 1);
    EXPECT_EQ(heardSecond, 1);
    EXPECT_FALSE(first.IsConnectedTo(b));
    EXPECT_TRUE(second.IsConnectedTo(b));

    // A moved event carries its connections along; a copy has neither listeners nor connections.
    Event<> moved = std::move(second);
    moved.Raise();
    EXPECT_EQ(heardSecond, 2);
    Event<> copy = moved;
    copy.Raise();
    EXPECT_EQ(heardSecond, 2);
    b.Disconnect();
    moved.Raise();
    EXPECT_EQ(heardSecond, 2);
    EXPECT_EQ(moved.Count(), 0u);
}

TEST(EventConnection, ListenersMayDisconnectOthersOrDestroyTheEventDuringARaise)
{
    std::vector<std::string> calls;
    Event<> event;
    EventConnection later;
    EventConnection first = event.Add(
        [&]
        {
            calls.push_back("first");
            later.Disconnect(); // removed during the raise: not called afterwards in it
        });
    later = event.Add([&] { calls.push_back("later"); });
    event.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));

    auto owned = std::make_unique<Event<>>();
    EventConnection destroyer = owned->Add(
        [&]
        {
            calls.push_back("destroyer");
            owned.reset(); // the raise ends after this call, without touching freed memory
        });
    EventConnection after = owned->Add([&] { calls.push_back("after"); });
    owned->Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "destroyer"}));
    EXPECT_FALSE(destroyer.IsConnected());
}

TEST(EventConnection, AListenerMayEndItsOwnAndAnothersConnectionInsideItsCall)
{
    Event<int> event;
    std::vector<std::string> calls;
    std::unique_ptr<EventConnection> self, other;
    self = std::make_unique<EventConnection>(event.Add(
        [&](int v)
        {
            calls.push_back("self" + std::to_string(v));
            self.reset();             // its own connection, and with it the listener's place, goes mid-call
            other.reset();            // a later listener: not called in this raise
            calls.push_back("after"); // the running listener is still whole
        }));
    other = std::make_unique<EventConnection>(
        event.Add([&](int v) { calls.push_back("other" + std::to_string(v)); }));
    EventConnection last = event.Add([&](int v) { calls.push_back("last" + std::to_string(v)); });
    event.Raise(1);
    event.Raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"self1", "after", "last1", "last2"}));
    EXPECT_EQ(event.Count(), 1u);
}

TEST(EventConnections, EndTogetherOnClearOrDestructionAndACopyStartsEmpty)
{
    Event<> first;
    Event<int> second;
    int heard = 0;
    {
        EventConnections group;
        group += first.Add([&] { ++heard; });
        group.Add(second.Add([&](int) { ++heard; }));
        first.Raise();
        second.Raise(0);
        EXPECT_EQ(heard, 2);

        const EventConnections copy = group; // subscriptions belong to the object that made them
        EXPECT_TRUE(copy.IsEmpty());
        EventConnections moved = std::move(group);
        EXPECT_EQ(moved.Size(), 2u);
        first.Raise();
        EXPECT_EQ(heard, 3);

        moved.Clear();
        first.Raise();
        second.Raise(0);
        EXPECT_EQ(heard, 3);
        EXPECT_EQ(first.Count() + second.Count(), 0u);

        moved += first.Add([&] { ++heard; }); // subscribing again after Clear
        first.Raise();
        EXPECT_EQ(heard, 4);
    }
    first.Raise(); // the group went: nobody hears this
    EXPECT_EQ(heard, 4);
    EXPECT_EQ(first.Count(), 0u);
}

TEST(EventConnections, AListenerMayClearItsOwnGroupDuringARaise)
{
    Event<> event;
    std::vector<int> calls;
    EventConnections group;
    group += event.Add(
        [&]
        {
            calls.push_back(1);
            group.Clear(); // ends itself and the listener after it
        });
    group += event.Add([&] { calls.push_back(2); });
    EventConnection outside = event.Add([&] { calls.push_back(3); });
    event.Raise();
    event.Raise();
    EXPECT_EQ(calls, (std::vector<int>{1, 3, 3}));
    EXPECT_TRUE(group.IsEmpty());
}

TEST(Event, ACopyStartsWithNoListenersAndAMoveKeepsThem)
{
    Event<int> original;
    int heard = 0;
    EventConnection connection = original.Add([&](int n) { heard += n; });

    Event<int> copy = original; // a cloned component's event: its template's handlers are not its own
    EXPECT_EQ(copy.Count(), 0u);
    copy.Raise(10);
    EXPECT_EQ(heard, 0);
    EXPECT_FALSE(copy.IsConnectedTo(connection));
    EventConnection own = copy.Add([&](int n) { heard += 100 * n; });
    copy.Raise(1);
    EXPECT_EQ(heard, 100);
    original.Raise(1);
    EXPECT_EQ(heard, 101) << "the original kept its listener";
    EXPECT_EQ(original.Count(), 1u);

    Event<int> moved = std::move(original);
    EXPECT_TRUE(moved.IsConnectedTo(connection));
    moved.Raise(1);
    EXPECT_EQ(heard, 102);
    connection.Disconnect();
    EXPECT_EQ(moved.Count(), 0u);
    EXPECT_EQ(copy.Count(), 1u) << "the copy's own subscription is untouched";
}
