#pragma once
// Where the store was opened from, and its text in analytics reports.

#include <array>
#include <cstddef>
#include <string_view>

namespace loopway
{
enum class StoreEntryLocation : int
{
    MainScreen = 0,        // coin counter on the title screen
    GameScreen = 1,        // coin counter during a run
    PostGameRunScreen = 2, // coin counter on the post-run screen
    CoinsForRevive = 3,    // the revive offer's coin button when coins are short
    CoinsForSkipLevel = 4, // the skip-level offer's skip button when coins are short
};

class ShopUtils
{
  public:
    static constexpr std::size_t ENTRY_TYPE_COUNT = 5;
    /// Analytics texts indexed by StoreEntryLocation.
    static constexpr std::array<std::string_view, ENTRY_TYPE_COUNT> SHOP_ENTRY_TYPE = {
        "mainScreen", "gameScreen", "postScreen", "coinsForRevive", "coinsForSkipLevel"};

    /// The location's analytics text; asserts on a value outside the enumeration.
    static std::string_view GetShopEntryTypeString(StoreEntryLocation location);
};
} // namespace loopway
