#pragma once
// The game's modal popups. The value indexes PopupManager's popup table, so the numbers are fixed.

#include <cstddef>
#include <string_view>

namespace loopway
{
enum class Popup : int
{
    Menu = 0,
    Tutorial = 1,
    Revive = 2,
    RateUs = 3,
    Credits = 4,
    RestoreSuccessful = 5,
    NoInternet = 6,
    SkinUnlocked = 7,
    LockedSkinInfo = 8,
    Store = 9,
    MissionAnnouncement = 10,
    MissionProgress = 11,
    MissionRevive = 12,
    SkipLevel = 13,
    StarterPack = 14,
    Statistics = 15,
    ExitConfirmation = 16,
};

/// Number of Popup values (the size of the popup table).
inline constexpr std::size_t POPUP_COUNT = 17;

/// The enumerator's name ("Store"); "Unknown" for a value outside the table.
constexpr std::string_view PopupName(Popup popup)
{
    constexpr std::string_view NAMES[POPUP_COUNT] = {
        "Menu",
        "Tutorial",
        "Revive",
        "RateUs",
        "Credits",
        "RestoreSuccessful",
        "NoInternet",
        "SkinUnlocked",
        "LockedSkinInfo",
        "Store",
        "MissionAnnouncement",
        "MissionProgress",
        "MissionRevive",
        "SkipLevel",
        "StarterPack",
        "Statistics",
        "ExitConfirmation",
    };
    const auto index = static_cast<std::size_t>(popup);
    return index < POPUP_COUNT ? NAMES[index] : std::string_view("Unknown");
}
} // namespace loopway
