#pragma once
// The touch reader of the game: once per frame it turns the first touch of the engine's raw input
// into held / began / ended / click flags. It must be created before the behaviours that read it
// (the run controller, the title screen, the tutorial), because behaviours update in creation order
// and the flags are this frame's only after its Update.

#include "engine/core/math.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/component.h"

namespace loopway
{
/// Reads the first touch every frame; one instance, reachable through Instance().
class InputManager : public engine::Cloneable<InputManager, engine::Behaviour>
{
  public:
    /// A release counts as a click when it is at most this far (inches) from where the touch began.
    static constexpr float DRAG_THRESHOLD_INCHES = 1.5f;

    InputManager() = default;
    InputManager(const InputManager& other);
    ~InputManager() override;

    /// The live instance, or null when there is none.
    static InputManager* Instance() { return smInstance; }

    /// A touch that began outside the interface is held.
    bool IsTouch() const { return mIsTouch; }
    /// Such a touch began this frame.
    bool IsTouchBegin() const { return mIsTouchBegin; }
    /// The held touch ended this frame.
    bool IsTouchEnd() const { return mIsTouchEnd; }
    /// The held touch ended this frame close to where it began (a tap, not a drag).
    bool IsClick() const { return mIsClick; }
    /// Screen position (pixels) where the held touch began.
    engine::Vec2 TouchBeginPosition() const { return mTouchBeginPosition; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

  private:
    static inline InputManager* smInstance = nullptr;

    bool mIsTouch = false;
    bool mIsTouchBegin = false;
    bool mIsTouchEnd = false;
    bool mIsClick = false;
    engine::Vec2 mTouchBeginPosition{};
};
} // namespace loopway
