#pragma once
// MissionIndicator: the mission button of the title and post-run screens. Shown while a mission is
// active and the screen is one of Title, LevelSuccessful and LevelFailed; its picture tells an
// announced mission (not playable yet) from an unlocked one, and a click opens the matching popup.

#include "engine/core/event.h"
#include "engine/render/vector_sprite.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/component.h"
#include "game/game_state_manager.h"

#include <vector>

namespace loopway
{
namespace engine
{
class Image;
class SceneObject;
} // namespace engine

class MissionIndicator final : public engine::Cloneable<MissionIndicator, engine::Behaviour>
{
  public:
    // --- Editor-set -------------------------------------------------------------------------------
    /// The object shown or hidden (a child of this behaviour's object, so the behaviour keeps listening).
    engine::SceneObject* mHolder = nullptr;
    engine::Image* mImage = nullptr;
    engine::VectorSpritePtr mImageAnnounced;
    engine::VectorSpritePtr mImageUnlocked;
    /// The states in which the button may show: the screens it sits on (the title's own button
    /// must not stay up over the post-run screen, whose root hides its own).
    std::vector<GameState> mShownStates{GameState::Title, GameState::LevelSuccessful, GameState::LevelFailed};

    MissionIndicator() = default;
    /// A clone keeps the references (remapped) and has no listeners.
    MissionIndicator(const MissionIndicator& other);
    ~MissionIndicator() override;

    /// Subscribes to the active mission, its statuses and the game state, then refreshes.
    void Awake() override;
    void OnDestroy() override;
    void References(engine::ReferenceVisitor& refs);

    /// Bound to the button: opens the progress or the announcement popup (mode Click).
    void OnClick();
    /// Shows or hides the holder and picks its picture.
    void Refresh();

    bool IsActive() const { return mIsActive; }

  private:
    void OnGameStateChanged(GameState state);
    void Unsubscribe();

    bool mIsActive = true;
    bool mIsSubscribed = false;
    engine::EventHandle mActiveHandle, mStatusHandle, mStateHandle;
};
} // namespace loopway
