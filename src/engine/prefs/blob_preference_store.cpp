/*
 * Keeps all preferences in a map and mirrors them to storage as one JSON text. Open reads and
 * parses the blob, choosing between the loaded values, a fresh store and a memory-only one. Reads
 * are answered from the map alone. A change is made in the map first, because WriteThrough
 * serializes the map, and is undone if the storage refuses it, so map and blob agree while the
 * store is durable.
 */
#include "engine/prefs/blob_preference_store.h"

#include "engine/core/format.h"
#include "engine/core/log.h"

#include <nlohmann/json.hpp>

#include <cstdint>

namespace loopway::engine
{
namespace
{
constexpr const char* LOG_SOURCE = "BlobPreferenceStore";
constexpr const char* FORMAT_KEY = "loopwayPreferences";
// Parse accepts this number only, so raising it makes Open set aside every blob written before.
constexpr int FORMAT_VERSION = 1;

using Values = std::map<std::string, PreferenceValue, std::less<>>;

// The values of a blob, or the reason it is not a store.
std::optional<Values> Parse(const std::string& blob, std::string& reason)
{
    // With exceptions turned off, bad text yields a discarded value instead of a throw.
    const nlohmann::json json = nlohmann::json::parse(blob, nullptr, false);
    if (json.is_discarded())
    {
        reason = "not JSON";
        return std::nullopt;
    }
    const auto version = json.is_object() ? json.find(FORMAT_KEY) : json.end();
    if (!json.is_object() || version == json.end() || !version->is_number_integer() ||
        version->get<int>() != FORMAT_VERSION)
    {
        reason = "not a preferences document of this game";
        return std::nullopt;
    }
    const auto values = json.find("values");
    if (values == json.end() || !values->is_object())
    {
        reason = "no \"values\" object";
        return std::nullopt;
    }
    // Filled locally and returned only when every entry is valid: one bad entry refuses the whole
    // blob, never loading part of it.
    Values out;
    for (auto it = values->begin(); it != values->end(); ++it)
    {
        const nlohmann::json& entry = it.value();
        // {"i":3} passes; {"i":3,"s":"x"} is refused because its type would be ambiguous.
        if (!entry.is_object() || entry.size() != 1)
        {
            reason = Format("value '{0}' is not one typed value", it.key());
            return std::nullopt;
        }
        const auto i = entry.find("i"), f = entry.find("f"), s = entry.find("s");
        // An integer outside the int range is not narrowed: {"i":3000000000} fails here, has no
        // "f" or "s" to fall to, and is refused.
        if (i != entry.end() && i->is_number_integer() && i->get<std::int64_t>() >= INT32_MIN &&
            i->get<std::int64_t>() <= INT32_MAX)
            out.emplace(it.key(), PreferenceValue(i->get<int>()));
        else if (f != entry.end() && f->is_number())
            out.emplace(it.key(), PreferenceValue(f->get<float>()));
        else if (s != entry.end() && s->is_string())
            out.emplace(it.key(), PreferenceValue(s->get<std::string>()));
        else
        {
            reason = Format("value '{0}' is not one typed value", it.key());
            return std::nullopt;
        }
    }
    return out;
}
} // namespace

std::unique_ptr<BlobPreferenceStore> BlobPreferenceStore::Open(std::unique_ptr<BlobStorage> storage)
{
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<BlobPreferenceStore> store(new BlobPreferenceStore(std::move(storage)));
    const std::optional<std::string> blob = store->mStorage->Read();
    // No blob yet is not an error: the store starts empty and durable, and nothing is written
    // until the first change.
    if (!blob)
        return store;
    std::string reason;
    if (std::optional<Values> values = Parse(*blob, reason))
    {
        store->mValues = std::move(*values);
        return store;
    }
    std::string error;
    const std::string name = store->mStorage->Describe();
    // On success mDurable stays true, and the next change writes a new blob under the freed name.
    if (std::optional<std::string> aside = store->mStorage->SetAside(*blob, error))
    {
        Log::Error(LOG_SOURCE, Format("Preferences {0} are not a usable store ({1}); moved them to '{2}' and "
                                      "started a fresh store",
                                      name, reason, *aside));
        return store;
    }
    // From here WriteThrough skips the storage, which leaves the unreadable blob as it is.
    store->mDurable = false;
    Log::Error(LOG_SOURCE,
               Format("Preferences {0} are not a usable store ({1}) and could not be moved aside: "
                      "{2}; this session's progress is kept in memory only",
                      name, reason, error));
    return store;
}

std::string BlobPreferenceStore::Serialize() const
{
    nlohmann::json values = nlohmann::json::object();
    for (const auto& [key, value] : mValues)
    {
        // The member name records the type, so a float holding 2 is read back by Parse as a float,
        // not an int.
        if (const int* i = std::get_if<int>(&value))
            values[key] = {{"i", *i}};
        else if (const float* f = std::get_if<float>(&value))
            values[key] = {{"f", *f}};
        else
            values[key] = {{"s", std::get<std::string>(value)}};
    }
    nlohmann::json document = {{FORMAT_KEY, FORMAT_VERSION}, {"values", std::move(values)}};
    // Text that is not UTF-8 is kept with replacement characters rather than refused.
    return document.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Callers change mValues before calling this and must restore it when the result is false.
bool BlobPreferenceStore::WriteThrough()
{
    if (!mDurable)
        return true; // in memory only, as reported when opened
    if (mStorage->Write(Serialize()))
        return true;
    Log::Warning(LOG_SOURCE, Format("could not write preferences to {0}", mStorage->Describe()));
    return false;
}

std::optional<PreferenceValue> BlobPreferenceStore::Get(std::string_view key) const
{
    // The map's std::less<> compares a string_view with its keys directly, so a lookup builds no
    // std::string.
    auto found = mValues.find(key);
    if (found == mValues.end())
        return std::nullopt;
    return found->second;
}

bool BlobPreferenceStore::Set(std::string_view key, const PreferenceValue& value)
{
    auto found = mValues.find(key);
    // Stays empty when the key is new, which tells the rollback below whether to restore or erase.
    std::optional<PreferenceValue> previous;
    if (found == mValues.end())
        found = mValues.emplace(std::string(key), value).first;
    else
    {
        previous = found->second;
        found->second = value;
    }
    // If changing 1 to 2 is refused, the entry goes back to 1; a refused new key is erased. The
    // iterator is still valid, as writing does not alter the map.
    if (WriteThrough())
        return true;
    // Not kept: the store goes on answering what storage holds.
    if (previous)
        found->second = *previous;
    else
        mValues.erase(found);
    return false;
}

bool BlobPreferenceStore::HasKey(std::string_view key) const
{
    return mValues.find(key) != mValues.end();
}

bool BlobPreferenceStore::DeleteKey(std::string_view key)
{
    auto found = mValues.find(key);
    // An absent key counts as deleted, and the storage is not touched.
    if (found == mValues.end())
        return true;
    // Copied before the erase, which would destroy the only value a failed write could restore.
    PreferenceValue previous = found->second;
    mValues.erase(found);
    if (WriteThrough())
        return true;
    mValues.emplace(std::string(key), std::move(previous));
    return false;
}

bool BlobPreferenceStore::DeleteAll()
{
    Values previous = std::move(mValues);
    // A moved-from map is valid but not guaranteed empty, and Serialize must see no values here.
    // The blob itself remains, with an empty "values" object.
    mValues.clear();
    if (WriteThrough())
        return true;
    mValues = std::move(previous);
    return false;
}
} // namespace loopway::engine
