#pragma once
// Multicast event, raised in subscription order.
//
// Contract:
//  - Add returns a scoped EventConnection: the subscription ends when the connection is destroyed,
//    reassigned or disconnected. It is safe in either order: an event destroyed first leaves its
//    connections disconnected, and destroying them afterwards does nothing. A subscriber keeps its
//    connections as members (EventConnections for several), so it cannot outlive its subscriptions.
//  - During a raise (also a nested one) it is safe to Add and disconnect:
//      * a listener disconnected during a raise is not called afterwards in that raise;
//      * a listener added during a raise is first called by the next raise.
//    A listener may even destroy the event it is called from: the raise then ends after that call.
//  - Whoever owns the event raises it; subscribers never raise it.
//  - A copy starts with no listeners: the subscriptions belong to the original's subscribers (a
//    cloned component's event must not call handlers bound to its template). Moving an event keeps
//    its listeners and connections attached. Events are not copy-assigned.
// Add allocates (the listener is a std::function); raising never allocates.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace loopway::engine
{
namespace detail
{
/// The part of an event that connections can reach without knowing its argument types.
class EventCoreBase
{
  public:
    virtual ~EventCoreBase() = default;
    virtual void Remove(std::uint32_t id) = 0;
};
} // namespace detail

/// One subscription that ends itself: move-only, disconnects when destroyed.
class [[nodiscard]] EventConnection
{
  public:
    EventConnection() = default;
    EventConnection(const EventConnection&) = delete;
    EventConnection& operator=(const EventConnection&) = delete;
    EventConnection(EventConnection&& other) noexcept
        : mCore(std::move(other.mCore)), mId(std::exchange(other.mId, 0))
    {
    }
    EventConnection& operator=(EventConnection&& other) noexcept
    {
        if (this != &other)
        {
            Disconnect();
            mCore = std::move(other.mCore);
            mId = std::exchange(other.mId, 0);
        }
        return *this;
    }
    ~EventConnection() { Disconnect(); }

    /// Ends the subscription; does nothing when it already ended or the event is gone.
    void Disconnect()
    {
        if (auto core = mCore.lock())
            core->Remove(mId);
        mCore.reset();
        mId = 0;
    }
    /// True while the event exists and this subscription has not been ended.
    bool IsConnected() const { return mId != 0 && !mCore.expired(); }

  private:
    template <typename...> friend class Event;
    EventConnection(std::weak_ptr<detail::EventCoreBase> core, std::uint32_t id)
        : mCore(std::move(core)), mId(id)
    {
    }

    std::weak_ptr<detail::EventCoreBase> mCore;
    std::uint32_t mId = 0;
};

/// The subscriptions of one object that holds several: each ends when the group is cleared or goes.
/// A copy starts empty, because subscriptions belong to the object that made them (a cloned
/// component subscribes for itself). Clear keeps the storage, so subscribing again does not allocate.
class EventConnections
{
  public:
    EventConnections() = default;
    EventConnections(const EventConnections&) {}
    EventConnections& operator=(const EventConnections&) = delete;
    EventConnections(EventConnections&&) noexcept = default;
    EventConnections& operator=(EventConnections&& other) noexcept
    {
        if (this != &other)
        {
            Clear();
            mConnections = std::move(other.mConnections);
        }
        return *this;
    }
    ~EventConnections() { Clear(); }

    void Add(EventConnection connection) { mConnections.push_back(std::move(connection)); }
    EventConnections& operator+=(EventConnection connection)
    {
        Add(std::move(connection));
        return *this;
    }

    /// Ends every subscription of the group, the latest first.
    void Clear()
    {
        // Popped one by one: a listener running now may end the group it belongs to.
        while (!mConnections.empty())
        {
            EventConnection last = std::move(mConnections.back());
            mConnections.pop_back();
            last.Disconnect();
        }
    }

    bool IsEmpty() const { return mConnections.empty(); }
    size_t Size() const { return mConnections.size(); }

  private:
    std::vector<EventConnection> mConnections;
};

template <typename... Args> class Event
{
  public:
    using Listener = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) noexcept {}
    Event& operator=(const Event&) = delete;
    Event(Event&&) noexcept = default;
    Event& operator=(Event&& other) noexcept
    {
        if (this != &other)
        {
            if (mCore)
                mCore->Orphan();
            mCore = std::move(other.mCore);
        }
        return *this;
    }
    // Dropping the core expires every connection's reference to it; a raise still running on it
    // (the event destroyed by one of its listeners) stops before the next listener.
    ~Event()
    {
        if (mCore)
            mCore->Orphan();
    }

    /// Subscribes for as long as the returned connection lives.
    [[nodiscard]] EventConnection Add(Listener listener)
    {
        std::uint32_t id = GetCore().Add(std::move(listener));
        return EventConnection(std::weak_ptr<detail::EventCoreBase>(mCore), id);
    }

    /// True when `connection` is a live subscription to this event.
    bool IsConnectedTo(const EventConnection& connection) const
    {
        auto core = connection.mCore.lock();
        return connection.mId != 0 && core != nullptr && core.get() == mCore.get();
    }

    void Clear()
    {
        if (mCore)
            mCore->Clear();
    }

    size_t Count() const { return mCore ? mCore->Count() : 0; }

    /// Calls every listener with the arguments. Arguments are passed by copy to each listener
    /// (they are handles and small records).
    void Raise(Args... args)
    {
        if (!mCore)
            return;
        // Held for the raise so a listener that destroys the event does not pull the list away.
        std::shared_ptr<Core> core = mCore;
        core->Raise(args...);
    }

    void operator()(Args... args) { Raise(args...); }

  private:
    struct Entry
    {
        std::uint32_t Id;
        Listener Fn;
    };

    class Core final : public detail::EventCoreBase
    {
      public:
        Core() = default;

        std::uint32_t Add(Listener listener)
        {
            std::uint32_t id = ++mNextId;
            if (id == 0) // wrapped: 0 is the tombstone and the invalid handle
                id = ++mNextId;
            mListeners.push_back({id, std::move(listener)});
            return id;
        }

        void Remove(std::uint32_t id) override
        {
            if (id == 0)
                return;
            for (size_t i = 0; i < mListeners.size(); ++i)
            {
                if (mListeners[i].Id != id)
                    continue;
                if (mRaiseDepth > 0)
                {
                    mListeners[i].Id = 0; // tombstone; swept when the outermost raise ends
                    mNeedsSweep = true;
                }
                else
                {
                    mListeners.erase(mListeners.begin() + std::ptrdiff_t(i));
                }
                return;
            }
        }

        void Clear()
        {
            if (mRaiseDepth > 0)
            {
                for (auto& entry : mListeners)
                    entry.Id = 0;
                mNeedsSweep = true;
            }
            else
            {
                mListeners.clear();
            }
        }

        void Orphan() { mOrphaned = true; }

        size_t Count() const
        {
            size_t n = 0;
            for (auto& entry : mListeners)
                n += entry.Id != 0;
            return n;
        }

        void Raise(Args... args)
        {
            ++mRaiseDepth;
            // The size at the start bounds the walk, so listeners added now wait for the next raise.
            const size_t count = mListeners.size();
            for (size_t i = 0; i < count; ++i)
            {
                if (mOrphaned)
                    break;
                if (mListeners[i].Id == 0)
                    continue;
                // A deque keeps references stable when a listener adds during its own call.
                mListeners[i].Fn(args...);
            }
            if (--mRaiseDepth == 0 && mNeedsSweep)
            {
                std::erase_if(mListeners, [](const Entry& e) { return e.Id == 0; });
                mNeedsSweep = false;
            }
        }

      private:
        std::deque<Entry> mListeners;
        std::uint32_t mNextId = 0;
        int mRaiseDepth = 0;
        bool mNeedsSweep = false;
        bool mOrphaned = false;
    };

    Core& GetCore()
    {
        if (!mCore)
            mCore = std::make_shared<Core>();
        return *mCore;
    }

    // Created on first subscription, so an event nobody listens to costs no allocation.
    std::shared_ptr<Core> mCore;
};
} // namespace loopway::engine
