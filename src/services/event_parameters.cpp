#include "services/event_parameters.h"

namespace loopway
{
EventParameters::EventParameters(std::initializer_list<Entry> entries)
{
    for (const Entry& entry : entries)
        Add(entry.first, entry.second);
}

EventParameters& EventParameters::Add(std::string key, EventValue value)
{
    for (Entry& entry : mEntries)
        if (entry.first == key)
        {
            entry.second = std::move(value);
            return *this;
        }
    mEntries.emplace_back(std::move(key), std::move(value));
    return *this;
}

const EventValue* EventParameters::Find(std::string_view key) const
{
    for (const Entry& entry : mEntries)
        if (entry.first == key)
            return &entry.second;
    return nullptr;
}

bool EventParameters::operator==(const EventParameters& other) const
{
    if (mEntries.size() != other.mEntries.size())
        return false;
    for (std::size_t i = 0; i < mEntries.size(); ++i)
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
