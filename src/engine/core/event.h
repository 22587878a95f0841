#pragma once
// Multicast event, raised in subscription order.
//
// Contract:
//  - Add returns a handle; Remove(handle) unsubscribes. Removing an unknown or already removed
//    handle does nothing.
//  - During a raise (also a nested one) it is safe to Add and Remove:
//      * a listener removed during a raise is not called afterwards in that raise;
//      * a listener added during a raise is first called by the next raise.
//  - Whoever owns the event raises it; subscribers never raise it.
// Add allocates (it stores a std::function); raising never allocates.

#include <cstdint>
#include <functional>
#include <utility>
#include <deque>

namespace loopway::engine
{
struct EventHandle
{
    std::uint32_t Id = 0;
    bool IsValid() const { return Id != 0; }
    bool operator==(const EventHandle&) const = default;
};

template <typename... Args> class Event
{
public:
    using Listener = std::function<void(Args...)>;

    EventHandle Add(Listener listener)
    {
        EventHandle handle{++mNextId};
        mListeners.push_back({handle.Id, std::move(listener)});
        return handle;
    }

    void Remove(EventHandle handle)
    {
        for (size_t i = 0; i < mListeners.size(); ++i)
        {
            if (mListeners[i].Id != handle.Id)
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

    size_t Count() const
    {
        size_t n = 0;
        for (auto& entry : mListeners)
            n += entry.Id != 0;
        return n;
    }

    /// Calls every listener with the arguments. Arguments are passed by copy to each listener
    /// (they are handles and small records).
    void Raise(Args... args)
    {
        ++mRaiseDepth;
        // The size at the start bounds the walk, so listeners added now wait for the next raise.
        const size_t count = mListeners.size();
        for (size_t i = 0; i < count; ++i)
        {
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

    void operator()(Args... args) { Raise(args...); }

private:
    struct Entry
    {
        std::uint32_t Id;
        Listener Fn;
    };
    std::deque<Entry> mListeners;
    std::uint32_t mNextId = 0;
    int mRaiseDepth = 0;
    bool mNeedsSweep = false;
};
} // namespace loopway::engine
