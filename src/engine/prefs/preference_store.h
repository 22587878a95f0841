#pragma once
// Where preference values live. The game reaches a store only through the Preferences facade;
// a store keeps int, float and string values under string keys in one key space, each key with
// exactly one type at a time (the last Set decides it).

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace loopway::engine
{
/// One stored value; the alternative is the type it was stored with.
using PreferenceValue = std::variant<int, float, std::string>;

class PreferenceStore
{
  public:
    virtual ~PreferenceStore() = default;

    /// The value under `key`, or nullopt when the key is absent.
    virtual std::optional<PreferenceValue> Get(std::string_view key) const = 0;
    /// Stores `value` under `key`, replacing any value of any type. True once the write is kept;
    /// a durable store returns only after the value would survive a crash.
    virtual bool Set(std::string_view key, const PreferenceValue& value) = 0;
    virtual bool HasKey(std::string_view key) const = 0;
    /// Removes the key; removing an absent key is not an error. False when the store failed.
    virtual bool DeleteKey(std::string_view key) = 0;
    virtual bool DeleteAll() = 0;
};
} // namespace loopway::engine
