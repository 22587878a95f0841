#pragma once
// The runner's skins. A value indexes every per-skin array; its name is its stored form.

#include <array>
#include <optional>
#include <string_view>

namespace loopway
{
enum class Skin : int
{
    Default = 0,
    StickyVorla = 1,
    PotusStick = 2,
    Angel = 3,
    Fashionista = 4,
    Lucifer = 5,
    Ninja = 6,
    Unicorn = 7,
    Cowboy = 8,
    Scream = 9,
    SkeletMan = 10,
    BlueNinja = 11,
    ScreamNinja = 12,
    YellowNinja = 13,
    SkeletNinja = 14,
    Pirate = 15,
    AngelNinja = 16,
    RobinHood = 17,
    Merlin = 18,
    FashionNinja = 19,
    TurtleNinja = 20,
    SkeltKing = 21,
    AngelKing = 22,
    DizzyDude = 23,
    KingScreamNinja = 24,
    Astronaut = 25,
};

class SkinUtils
{
  public:
    static constexpr int SKIN_COUNT = 26;
    /// Display order of the selection grid.
    static const std::array<Skin, SKIN_COUNT> SKIN_ORDER;

    static constexpr int GetSkinCount() { return SKIN_COUNT; }
    /// Exact, case-sensitive name; nullopt for an unknown name (the caller decides the fallback).
    static std::optional<Skin> SkinFromSkinName(std::string_view name);
    static std::string_view SkinNameFromSkin(Skin skin);
};
} // namespace loopway
