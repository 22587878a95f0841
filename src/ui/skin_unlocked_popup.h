#pragma once
// SkinUnlockedPopup: the behaviour on popup SkinUnlocked, the announcement of a newly unlocked skin.
// When the popup opens it takes the skin waiting to be announced (and clears it in SkinState), shows
// the skin's picture and achievement text, and keeps the close button hidden for CLOSE_BUTTON_DELAY
// seconds, so the offer to wear the skin is seen before it can be dismissed. "Use" wears the skin and
// marks every skin seen; both buttons close the popup.

#include "engine/render/render_types.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/component.h"
#include "game/skin.h"

#include <optional>
#include <vector>

namespace loopway
{
namespace engine
{
class Image;
class SceneObject;
class Text;
} // namespace engine
struct SkinsHolder;

/// The skins' pictures for the interface, all indexed by Skin value (invalid handles draw the
/// cell's own colour instead): one per skin, and the one every locked skin shows.
struct SkinThumbnailTextures
{
    std::vector<engine::TextureHandle> UnlockedThumbnails;
    engine::TextureHandle LockedThumbnail;

    /// The skin's picture, or an invalid handle when there is none.
    engine::TextureHandle Unlocked(Skin skin) const
    {
        const auto index = std::size_t(skin);
        return index < UnlockedThumbnails.size() ? UnlockedThumbnails[index] : engine::TextureHandle{};
    }
};

class SkinUnlockedPopup final : public engine::Cloneable<SkinUnlockedPopup, engine::Behaviour>
{
  public:
    static constexpr float CLOSE_BUTTON_DELAY = 1.5f;

    // --- Editor-set (children of the popup are remapped in a clone; the holders are shared) --------
    engine::Text* mAchievementDescription = nullptr;
    /// Optional: the skin's display name.
    engine::Text* mSkinName = nullptr;
    engine::Image* mThumbnail = nullptr;
    engine::SceneObject* mCloseButton = nullptr;
    const SkinsHolder* mSkinsHolder = nullptr;
    /// May be null (no pictures, as in headless runs).
    const SkinThumbnailTextures* mThumbnails = nullptr;

    SkinUnlockedPopup() = default;
    SkinUnlockedPopup(const SkinUnlockedPopup& other);

    /// The skin shown; empty until the popup first opened with a skin pending.
    std::optional<Skin> PendingSkin() const { return mPendingSkin; }

    /// The popup opened: takes the pending skin, fills the view, hides the close button for a while.
    void OnEnable() override;
    void References(engine::ReferenceVisitor& refs);

    /// Wears the shown skin, marks all skins seen, closes the popup.
    void OnUseButtonClicked();
    /// Closes the popup.
    void OnCloseButtonClicked();

  private:
    void Refresh();
    engine::Sequence ShowCloseButtonLater();

    std::optional<Skin> mPendingSkin;
};
} // namespace loopway
