/*
 * Converts skins to and from their stored names through one table indexed by enumerator number,
 * and fixes the separate order in which the grid shows them.
 */
#include "game/skin.h"

namespace loopway
{
namespace
{
// Must follow the enumerator numbers: index 6 is "Ninja" because Skin::Ninja is 6. A forgotten
// entry would still compile, as an empty name.
constexpr std::array<std::string_view, SkinUtils::SKIN_COUNT> SKIN_NAMES = {
    "Default",         "StickyVorla",  "PotusStick",  "Angel",     "Fashionista", "Lucifer",
    "Ninja",           "Unicorn",      "Cowboy",      "Scream",    "SkeletMan",   "BlueNinja",
    "ScreamNinja",     "YellowNinja",  "SkeletNinja", "Pirate",    "AngelNinja",  "RobinHood",
    "Merlin",          "FashionNinja", "TurtleNinja", "SkeltKing", "AngelKing",   "DizzyDude",
    "KingScreamNinja", "Astronaut",
};
} // namespace

// Independent of the numbers: Ninja, number 6, comes second. A new skin needs a place here too, or
// the unfilled slot becomes Default, value 0.
const std::array<Skin, SkinUtils::SKIN_COUNT> SkinUtils::SKIN_ORDER = {
    Skin::Default,      Skin::Ninja,       Skin::BlueNinja, Skin::YellowNinja, Skin::Scream,
    Skin::ScreamNinja,  Skin::SkeletNinja, Skin::SkeletMan, Skin::Pirate,      Skin::Angel,
    Skin::AngelNinja,   Skin::PotusStick,  Skin::RobinHood, Skin::StickyVorla, Skin::TurtleNinja,
    Skin::Merlin,       Skin::Unicorn,     Skin::Lucifer,   Skin::Cowboy,      Skin::Fashionista,
    Skin::FashionNinja, Skin::SkeltKing,   Skin::AngelKing, Skin::DizzyDude,   Skin::KingScreamNinja,
    Skin::Astronaut,
};

std::optional<Skin> SkinUtils::SkinFromSkinName(std::string_view name)
{
    for (int i = 0; i < SKIN_COUNT; ++i)
        if (SKIN_NAMES[size_t(i)] == name)
            return Skin(i);
    return std::nullopt;
}

std::string_view SkinUtils::SkinNameFromSkin(Skin skin)
{
    int i = int(skin);
    return i >= 0 && i < SKIN_COUNT ? SKIN_NAMES[size_t(i)] : std::string_view{};
}
} // namespace loopway
