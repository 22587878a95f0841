#include "engine/prefs/preferences.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/prefs/memory_preference_store.h"

#include <set>
#include <string>
#include <variant>

namespace loopway::engine
{
namespace
{
std::unique_ptr<PreferenceStore>& CurrentStore()
{
    static std::unique_ptr<PreferenceStore> store = std::make_unique<MemoryPreferenceStore>();
    return store;
}

const char* KindName(const PreferenceValue& value)
{
    return std::holds_alternative<int>(value)     ? "an int"
           : std::holds_alternative<float>(value) ? "a float"
                                                  : "text";
}

template <typename T> const char* KindName()
{
    return KindName(PreferenceValue(T{}));
}

template <typename T> std::optional<T> Read(std::string_view key)
{
    auto value = Preferences::Store().Get(key);
    if (!value)
        return std::nullopt;
    if (const T* typed = std::get_if<T>(&*value))
        return *typed;
    // Stored with another type: the caller's default wins, the stored value stays, and the mismatch
    // is said once per key (a value read every frame must not flood the log).
    static std::set<std::string, std::less<>> reported;
    if (reported.insert(std::string(key)).second)
        Log::Warning("Preferences", Format("stored value of \"{0}\" is {1}, not {2}; using the default and "
                                           "leaving the stored value unchanged",
                                           key, KindName(*value), KindName<T>()));
    return std::nullopt;
}
} // namespace

int Preferences::GetInt(std::string_view key, int defaultValue)
{
    return Read<int>(key).value_or(defaultValue);
}

float Preferences::GetFloat(std::string_view key, float defaultValue)
{
    return Read<float>(key).value_or(defaultValue);
}

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue)
{
    if (auto value = Read<std::string>(key))
        return std::move(*value);
    return std::string(defaultValue);
}

bool Preferences::SetInt(std::string_view key, int value)
{
    return Store().Set(key, PreferenceValue(value));
}
bool Preferences::SetFloat(std::string_view key, float value)
{
    return Store().Set(key, PreferenceValue(value));
}
bool Preferences::SetString(std::string_view key, std::string_view value)
{
    // One value reused for every call: a record saved again and again (the statistics at every
    // death) is copied into the capacity the last save left, not into a new string.
    static thread_local PreferenceValue scratch{std::string()};
    if (!std::holds_alternative<std::string>(scratch))
        scratch = std::string();
    std::get<std::string>(scratch).assign(value);
    return Store().Set(key, scratch);
}

bool Preferences::HasKey(std::string_view key)
{
    return Store().HasKey(key);
}
bool Preferences::DeleteKey(std::string_view key)
{
    return Store().DeleteKey(key);
}
bool Preferences::DeleteAll()
{
    return Store().DeleteAll();
}

std::unique_ptr<PreferenceStore> Preferences::SetStore(std::unique_ptr<PreferenceStore> store)
{
    if (!store)
        store = std::make_unique<MemoryPreferenceStore>();
    auto previous = std::move(CurrentStore());
    CurrentStore() = std::move(store);
    return previous;
}

PreferenceStore& Preferences::Store()
{
    return *CurrentStore();
}
} // namespace loopway::engine
