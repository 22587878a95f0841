#include "simulation/input_manager.h"

#include "engine/core/log.h"
#include "engine/input/input_state.h"
#include "engine/scene/world.h"

namespace loopway
{
InputManager::InputManager(const InputManager& other) : Cloneable(other)
{
    // A clone starts with no touch of its own.
}

InputManager::~InputManager()
{
    // Also covers an instance freed without OnDestroy (it never awoke, or its World went first).
    if (smInstance == this)
        smInstance = nullptr;
}

void InputManager::Awake()
{
    if (smInstance != nullptr && smInstance != this)
        engine::Log::Warning("InputManager", "a second InputManager was created; it replaces the first");
    smInstance = this;
}

void InputManager::OnDestroy()
{
    if (smInstance == this)
        smInstance = nullptr;
}

void InputManager::Update()
{
    mIsTouchEnd = false;
    mIsClick = false;
    mIsTouchBegin = false;

    const engine::InputState& input = GetWorld().Input();
    if (input.TouchCount() == 0)
        return;
    // Only the first touch counts: the game is played with one finger.
    const engine::Touch& touch = input.GetTouch(0);

    if (touch.Phase == engine::TouchPhase::Began && !input.IsPointerOverUi(touch.FingerId))
    {
        mTouchBeginPosition = touch.Position;
        mIsTouch = true;
        mIsTouchBegin = true;
    }

    if (touch.Phase == engine::TouchPhase::Ended && mIsTouch)
    {
        mIsTouchEnd = true;
        mIsTouch = false;
        const engine::Vec2 moved = touch.Position - mTouchBeginPosition;
        // The threshold squared times the dpi (not the dpi squared), as the game was tuned.
        mIsClick = moved.LengthSquared() <= input.Dpi() * (DRAG_THRESHOLD_INCHES * DRAG_THRESHOLD_INCHES);
    }
    else if (touch.Phase == engine::TouchPhase::Canceled && mIsTouch)
    {
        // The system took the touch away (focus lost): it ends, but it was no tap. Without this the
        // runner would keep "holding" until the next touch ends.
        mIsTouchEnd = true;
        mIsTouch = false;
    }
}
} // namespace loopway
