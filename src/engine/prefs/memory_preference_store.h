#pragma once
// A preference store that lives in memory only: the tests' store, and the fallback when the
// desktop store cannot be opened.

#include "engine/prefs/preference_store.h"

#include <map>

namespace loopway::engine
{
class MemoryPreferenceStore final : public PreferenceStore
{
  public:
    std::optional<PreferenceValue> Get(std::string_view key) const override;
    bool Set(std::string_view key, const PreferenceValue& value) override;
    bool HasKey(std::string_view key) const override;
    bool DeleteKey(std::string_view key) override;
    bool DeleteAll() override;

    /// Every value, by key.
    const std::map<std::string, PreferenceValue, std::less<>>& Values() const { return mValues; }

  private:
    std::map<std::string, PreferenceValue, std::less<>> mValues;
};
} // namespace loopway::engine
