/*
 * Finds a location's analytics text by its number; a negative one casts to a huge index, so one
 * bound check covers both ends.
 */
#include "game/shop_utils.h"

#include "engine/core/assert.h"

namespace loopway
{
std::string_view ShopUtils::GetShopEntryTypeString(StoreEntryLocation location)
{
    const auto index = static_cast<std::size_t>(location);
    LOOPWAY_ASSERT(index < ENTRY_TYPE_COUNT, "GetShopEntryTypeString: not a StoreEntryLocation value");
    return SHOP_ENTRY_TYPE[index];
}
} // namespace loopway
