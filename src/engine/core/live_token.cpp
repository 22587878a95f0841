#include "engine/core/live_token.h"

#include <vector>

namespace loopway::engine
{
namespace
{
struct Slot
{
    void* object = nullptr;
    std::uint32_t generation = 1;
    std::uint32_t nextFree = 0; // index + 1 of the next free slot; 0: none
};

struct Table
{
    std::vector<Slot> slots;
    std::uint32_t firstFree = 0; // index + 1
};

// Never destroyed: a token in an object destroyed at exit still finds its table.
Table& Tokens()
{
    static Table* table = new Table();
    return *table;
}
} // namespace

LiveToken::LiveToken(void* object)
{
    Table& table = Tokens();
    std::uint32_t index = 0;
    if (table.firstFree != 0)
    {
        index = table.firstFree - 1;
        table.firstFree = table.slots[index].nextFree;
    }
    else
    {
        index = std::uint32_t(table.slots.size());
        table.slots.emplace_back();
    }
    Slot& slot = table.slots[index];
    slot.object = object;
    slot.nextFree = 0;
    mHandle = {index, slot.generation};
}

void LiveToken::Release()
{
    if (mHandle.generation == 0)
        return;
    Table& table = Tokens();
    Slot& slot = table.slots[mHandle.index];
    slot.object = nullptr;
    if (++slot.generation == 0) // wrapped: 0 is the handle of no object
        slot.generation = 1;
    slot.nextFree = table.firstFree;
    table.firstFree = mHandle.index + 1;
    mHandle = {};
}

void* LiveToken::Find(Handle handle)
{
    const Table& table = Tokens();
    if (handle.generation == 0 || handle.index >= table.slots.size())
        return nullptr;
    const Slot& slot = table.slots[handle.index];
    return slot.generation == handle.generation ? slot.object : nullptr;
}
} // namespace loopway::engine
