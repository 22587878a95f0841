/*
 * Copies the held-touch state into the IsRequested bit of each entity that has an InputComponent,
 * so the jump system can tell a press from a release.
 */
#include "simulation/input_system.h"

#include "ecs/scene.h"
#include "simulation/input_component.h"
#include "simulation/input_manager.h"
#include "simulation/jump_component.h"

namespace loopway
{
InputSystem::InputSystem(Scene& scene)
    : mInputs(scene.GetComponent<InputComponent>()), mJumps(scene.GetComponent<JumpComponent>())
{
}

void InputSystem::RunFrame()
{
    const InputManager* input = InputManager::Instance();
    const bool isTouch = input != nullptr && input->IsTouch();
    for (InputComponent::Index i{0}; i < mInputs.GetComponentCount(); ++i)
    {
        const JumpComponent::Index j = mJumps.GetComponentIndex(mInputs.GetOwner(i));
        // Clears the bit as well as setting it; the jump system's own bits stay untouched.
        mJumps.mJumpInfo[j] = WithFlag(mJumps.mJumpInfo[j], JumpInfo::IsRequested, isTouch);
    }
}
} // namespace loopway
