#pragma once
// LockedSkinInfoPopup: the behaviour on popup LockedSkinInfo, opened from the skin selector for a skin
// the player has not unlocked yet. It names the skin and tells how to unlock it; OK closes it.

#include "engine/scene/behaviour.h"
#include "engine/scene/component.h"
#include "game/skin.h"

#include <string_view>

namespace loopway
{
namespace engine
{
class Text;
} // namespace engine
struct SkinsHolder;

class LockedSkinInfoPopup final : public engine::Cloneable<LockedSkinInfoPopup, engine::Behaviour>
{
  public:
    // --- Editor-set (the labels are remapped in a clone; the holder is shared) -------------------
    engine::Text* mSkinName = nullptr;
    engine::Text* mRequiredAction = nullptr;
    const SkinsHolder* mSkinsHolder = nullptr;

    LockedSkinInfoPopup() = default;
    LockedSkinInfoPopup(const LockedSkinInfoPopup& other);

    /// Fills the labels with the skin's display name and its unlock requirement.
    void SetContents(std::string_view skinName, std::string_view requiredAction);
    /// SetContents from the holder's texts for `skin` (nothing for a skin the holder lacks).
    void ShowSkin(Skin skin);
    /// Closes the popup.
    void OnOkButtonClicked();

    void References(engine::ReferenceVisitor& refs);
};
} // namespace loopway
