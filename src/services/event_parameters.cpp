#include "services/event_parameters.h"

namespace loopway
{
namespace
{
// Past this many entries in all, a new key renames a kept entry instead of adding one: a map filled
// with ever new keys does not grow without end.
constexpr std::size_t MAX_KEPT_ENTRIES = 64;
} // namespace

EventParameters::EventParameters(std::initializer_list<Entry> entries)
{
    for (const Entry& entry : entries)
        Add(entry.first, entry.second);
}

EventParameters::EventParameters(const EventParameters& other)
    : mEntries(other.begin(), other.end()), mCount(other.mCount)
{
}

EventParameters& EventParameters::operator=(const EventParameters& other)
{
    if (this != &other)
    {
        mEntries.assign(other.begin(), other.end());
        mCount = other.mCount;
    }
    return *this;
}

EventValue& EventParameters::Slot(std::string_view key)
{
    for (std::size_t i = 0; i < mCount; ++i)
        if (mEntries[i].first == key)
            return mEntries[i].second;
    std::size_t kept = mCount;
    while (kept < mEntries.size() && mEntries[kept].first != key)
        ++kept;
    if (kept == mEntries.size())
    {
        if (mEntries.size() < MAX_KEPT_ENTRIES || mCount == mEntries.size())
            mEntries.emplace_back(std::string(key), EventValue());
        else
            kept = mCount;
        mEntries[kept].first.assign(key);
    }
    if (kept != mCount)
        std::swap(mEntries[kept], mEntries[mCount]);
    return mEntries[mCount++].second;
}

EventParameters& EventParameters::Add(std::string_view key, EventValue value)
{
    Slot(key) = std::move(value);
    return *this;
}

std::string& EventParameters::AddText(std::string_view key)
{
    EventValue& value = Slot(key);
    if (auto* text = std::get_if<std::string>(&value))
    {
        text->clear();
        return *text;
    }
    return value.emplace<std::string>();
}

EventParameters& EventParameters::Add(std::string_view key, std::string_view value)
{
    AddText(key).assign(value);
    return *this;
}

EventParameters& EventParameters::Add(std::string_view key, std::int32_t value)
{
    Slot(key) = value;
    return *this;
}

EventParameters& EventParameters::Add(std::string_view key, bool value)
{
    Slot(key) = value;
    return *this;
}

const EventValue* EventParameters::Find(std::string_view key) const
{
    for (const Entry& entry : *this)
        if (entry.first == key)
            return &entry.second;
    return nullptr;
}

bool EventParameters::operator==(const EventParameters& other) const
{
    if (mCount != other.mCount)
        return false;
    for (std::size_t i = 0; i < mCount; ++i)
    {
        const Entry& a = mEntries[i];
        const Entry& b = other.mEntries[i];
        if (a.first != b.first || a.second.index() != b.second.index())
            return false;
        if (auto* nested = std::get_if<std::shared_ptr<const EventParameters>>(&a.second))
        {
            const auto& otherNested = std::get<std::shared_ptr<const EventParameters>>(b.second);
            if (!*nested || !otherNested ? *nested != otherNested : !(**nested == *otherNested))
                return false;
        }
        else if (a.second != b.second)
            return false;
    }
    return true;
}
} // namespace loopway
