#pragma once
// The layouts of the two skin popups, on the popup layer, in the theme's light cards:
//  - SkinUnlocked: a "NEW SKIN!" title, the skin's name, its picture big on a card with a burst of
//    rays behind it, the achievement that won it, a "USE" button, and the corner close button (which
//    SkinUnlockedPopup keeps hidden for the first moments).
//  - LockedSkinInfo: the skin's name, the locked picture, "HOW TO UNLOCK" over the requirement, OK.
// Both popups are registered with the layer's PopupManager.

#include <string_view>

namespace loopway
{
namespace engine
{
class Button;
class Image;
class SceneObject;
class Text;
} // namespace engine
struct PopupLayer;
struct SkinsHolder;
struct SkinThumbnailTextures;
class LockedSkinInfoPopup;
class SkinUnlockedPopup;

namespace skin_popups_layout
{
constexpr std::string_view UNLOCKED_TITLE = "NEW SKIN!";
constexpr std::string_view USE_LABEL = "USE";
constexpr std::string_view HOW_TO_UNLOCK = "HOW TO UNLOCK";
constexpr std::string_view OK_LABEL = "OK";
} // namespace skin_popups_layout

struct SkinPopupsLayout
{
    SkinUnlockedPopup* Unlocked = nullptr;
    engine::Button* UseButton = nullptr;
    engine::Button* CloseButton = nullptr;
    LockedSkinInfoPopup* LockedInfo = nullptr;
    engine::Button* OkButton = nullptr;
};

/// Builds both popups under the layer and registers them. The holder (texts) must outlive the popups;
/// thumbnails may be null (no pictures: the cards show their own colour) and must outlive them too.
SkinPopupsLayout BuildSkinPopups(const PopupLayer& layer, const SkinsHolder& skins,
                                 const SkinThumbnailTextures* thumbnails);
} // namespace loopway
