/*
 * Bounds-checked access to the tick's touches, kept in the first mTouchCount slots of a fixed
 * array.
 */
#include "engine/input/input_state.h"

#include "engine/core/assert.h"

namespace loopway::engine
{
const Touch& InputState::GetTouch(std::size_t index) const
{
    LOOPWAY_ASSERT(index < mTouchCount, "GetTouch index out of range; check TouchCount() first");
    return mTouches[index];
}

const Touch* InputState::FindTouch(int fingerId) const
{
    // Slots past mTouchCount may hold touches from earlier ticks, since clearing only resets the
    // count.
    for (std::size_t i = 0; i < mTouchCount; ++i)
        if (mTouches[i].FingerId == fingerId)
            return &mTouches[i];
    return nullptr;
}

void InputState::AddTouch(const Touch& touch)
{
    if (mTouchCount < MAX_TOUCHES)
        mTouches[mTouchCount++] = touch;
}
} // namespace loopway::engine
