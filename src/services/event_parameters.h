#pragma once
// The parameters of one analytics event: string keys to string, 32-bit integer or boolean values,
// kept in insertion order (the order the event schema lists them). A value may itself be such a map.
//
// A map can be emptied and filled again for the next event without allocating: Clear keeps every
// entry's storage, and an entry is taken back by its key, so it keeps its value's kind and its text's
// capacity (the game sends the same keys with the same kinds over and over).

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace loopway
{
class EventParameters;

/// One parameter value. Flags reported as 1/0 are ints, not bools.
using EventValue = std::variant<std::string, std::int32_t, bool, std::shared_ptr<const EventParameters>>;

class EventParameters
{
  public:
    using Entry = std::pair<std::string, EventValue>;

    EventParameters() = default;
    EventParameters(std::initializer_list<Entry> entries);
    /// Copies hold only the entries in use, not the kept storage.
    EventParameters(const EventParameters& other);
    EventParameters& operator=(const EventParameters& other);
    /// A map moved from is empty.
    EventParameters(EventParameters&& other) noexcept
        : mEntries(std::move(other.mEntries)), mCount(std::exchange(other.mCount, 0))
    {
    }
    EventParameters& operator=(EventParameters&& other) noexcept
    {
        if (this != &other)
        {
            mEntries = std::move(other.mEntries);
            mCount = std::exchange(other.mCount, 0);
            other.mEntries.clear();
        }
        return *this;
    }
    ~EventParameters() = default;

    /// Appends the entry; a key already present keeps its place and takes the new value.
    EventParameters& Add(std::string_view key, EventValue value);
    EventParameters& Add(std::string_view key, std::string_view value);
    EventParameters& Add(std::string_view key, const char* value)
    {
        return Add(key, std::string_view(value));
    }
    EventParameters& Add(std::string_view key, const std::string& value)
    {
        return Add(key, std::string_view(value));
    }
    EventParameters& Add(std::string_view key, std::int32_t value);
    EventParameters& Add(std::string_view key, bool value);
    /// Adds (or empties) a text value and returns it, for text put together in place.
    std::string& AddText(std::string_view key);

    /// Removes every entry; their storage is kept for the next fill.
    void Clear() { mCount = 0; }

    /// The value under `key`, or null.
    const EventValue* Find(std::string_view key) const;
    bool Contains(std::string_view key) const { return Find(key) != nullptr; }
    std::size_t size() const { return mCount; }
    bool empty() const { return mCount == 0; }
    auto begin() const { return mEntries.cbegin(); }
    auto end() const { return mEntries.cbegin() + std::ptrdiff_t(mCount); }
    std::span<const Entry> Entries() const { return {mEntries.data(), mCount}; }

    bool operator==(const EventParameters& other) const;

  private:
    /// The value of `key`: its entry when present, otherwise a kept entry of that key, a new one, or
    /// (with many kept) a kept one renamed, moved to the end of the entries in use.
    EventValue& Slot(std::string_view key);

    std::vector<Entry> mEntries; // [0, mCount) in use, the rest kept for reuse
    std::size_t mCount = 0;
};
} // namespace loopway
