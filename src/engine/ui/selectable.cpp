/*
 * Turns pointer events and the interactable flag into one of four states and puts the matching
 * tint on the target graphic. Setters and pointer handlers change a field and then call ApplyTint,
 * which works the state out afresh through State, so no stored state can go stale. Code that
 * changes one of these fields elsewhere must end with the same call.
 */
#include "engine/ui/selectable.h"

#include "engine/scene/scene_object.h"
#include "engine/ui/graphic.h"

namespace loopway::engine
{
void Selectable::SetInteractable(bool interactable)
{
    if (mInteractable == interactable)
        return;
    mInteractable = interactable;
    // Drops a press in progress, so a control made interactable again under a held finger shows
    // Highlighted, not Pressed.
    if (!interactable)
        mPointerDown = false;
    ApplyTint();
}

void Selectable::SetTargetGraphic(Graphic* graphic)
{
    // Without the white tint the released graphic would keep the colour of the last state.
    if (mTargetGraphic && mTargetGraphic != graphic)
        mTargetGraphic->SetStateTint(Color::White());
    mTargetGraphic = graphic;
    ApplyTint();
}

void Selectable::SetColors(const ColorBlock& colors)
{
    mColors = colors;
    ApplyTint();
}

SelectionState Selectable::State() const
{
    if (!mInteractable)
        return SelectionState::Disabled;
    // Pressing and then sliding off gives Normal while mPointerDown stays set, so sliding back on
    // gives Pressed again.
    if (mPointerDown && mPointerInside)
        return SelectionState::Pressed;
    if (mPointerInside)
        return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::ApplyTint()
{
    if (!mTargetGraphic)
        return;
    switch (State())
    {
    case SelectionState::Normal:
        mTargetGraphic->SetStateTint(mColors.Normal);
        break;
    case SelectionState::Highlighted:
        mTargetGraphic->SetStateTint(mColors.Highlighted);
        break;
    case SelectionState::Pressed:
        mTargetGraphic->SetStateTint(mColors.Pressed);
        break;
    case SelectionState::Disabled:
        mTargetGraphic->SetStateTint(mColors.Disabled);
        break;
    }
}

void Selectable::Awake()
{
    if (!mTargetGraphic)
        mTargetGraphic = Owner().GetComponent<Graphic>();
}

void Selectable::OnEnable()
{
    ApplyTint();
}

void Selectable::OnDisable()
{
    mPointerDown = mPointerInside = false;
    ApplyTint();
}

void Selectable::References(ReferenceVisitor& refs)
{
    refs(mTargetGraphic);
}

void Selectable::OnPointerDown(const PointerEvent&)
{
    mPointerDown = mInteractable;
    ApplyTint();
}

void Selectable::OnPointerUp(const PointerEvent&)
{
    mPointerDown = false;
    ApplyTint();
}

void Selectable::OnPointerEnter(const PointerEvent&)
{
    mPointerInside = true;
    ApplyTint();
}

void Selectable::OnPointerExit(const PointerEvent&)
{
    mPointerInside = false;
    ApplyTint();
}
} // namespace loopway::engine
