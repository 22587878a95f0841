#pragma once
// The parameters of one analytics event: string keys to string, 32-bit integer or boolean values,
// kept in insertion order (the order the event schema lists them). A value may itself be such a map.

#include <cstdint>
#include <memory>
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

    /// Appends the entry; a key already present keeps its place and takes the new value.
    EventParameters& Add(std::string key, EventValue value);
    EventParameters& Add(std::string key, const char* value)
    {
        return Add(std::move(key), EventValue(std::string(value)));
    }
    EventParameters& Add(std::string key, std::string value)
    {
        return Add(std::move(key), EventValue(std::move(value)));
    }
    EventParameters& Add(std::string key, std::string_view value)
    {
        return Add(std::move(key), EventValue(std::string(value)));
    }

    /// The value under `key`, or null.
    const EventValue* Find(std::string_view key) const;
    bool Contains(std::string_view key) const { return Find(key) != nullptr; }
    std::size_t size() const { return mEntries.size(); }
    bool empty() const { return mEntries.empty(); }
    auto begin() const { return mEntries.begin(); }
    auto end() const { return mEntries.end(); }
    const std::vector<Entry>& Entries() const { return mEntries; }

    bool operator==(const EventParameters& other) const;

  private:
    std::vector<Entry> mEntries;
};
} // namespace loopway
