#pragma once
// A small badge that shows when a rewarded video can be watched, on the title and post-run screens.

#include "engine/core/event.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/component.h"
#include "game/game_state_manager.h"

namespace loopway
{
namespace engine
{
class Image;
}

class RvNotification final : public engine::Cloneable<RvNotification, engine::Behaviour>
{
  public:
    /// Editor-set: the badge image it shows or hides (an object of its tree).
    engine::Image* mNotificationToolTip = nullptr;

    RvNotification() = default;
    /// A clone keeps the image (remapped) and subscribes when it is created.
    RvNotification(const RvNotification& other);
    ~RvNotification() override;

    /// Shown exactly in Title, LevelSuccessful and LevelFailed while a video is available.
    void Refresh();
    bool IsShown() const;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void References(engine::ReferenceVisitor& refs);

  private:
    void Unsubscribe();

    GameState mCurrentGameState = GameState::Title;
    engine::EventHandle mStateHandle, mAvailabilityHandle, mCountHandle;
    bool mIsStateSubscribed = false;
    bool mIsRvSubscribed = false;
};
} // namespace loopway
