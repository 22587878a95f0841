/*
 * Keeps an on/off state, mirrors it in the check graphic's enabled flag and tells listeners about
 * changes made through SetIsOn.
 */
#include "engine/ui/toggle.h"

#include "engine/ui/graphic.h"

namespace loopway::engine
{
void Toggle::SetIsOn(bool on)
{
    if (mIsOn == on)
        return;
    // The state and the graphic are updated before the event, so listeners already see the new
    // value.
    SetIsOnWithoutNotify(on);
    OnValueChanged.Raise(on);
}

void Toggle::SetIsOnWithoutNotify(bool on)
{
    mIsOn = on;
    ShowState();
}

void Toggle::SetCheckGraphic(Graphic* graphic)
{
    mCheckGraphic = graphic;
    ShowState();
}

void Toggle::ShowState()
{
    if (mCheckGraphic)
        mCheckGraphic->SetEnabled(mIsOn);
}

void Toggle::OnEnable()
{
    Selectable::OnEnable();
    ShowState();
}

void Toggle::References(ReferenceVisitor& refs)
{
    refs(mCheckGraphic);
}

void Toggle::OnPointerClick(const PointerEvent&)
{
    if (CanAct())
        SetIsOn(!mIsOn);
}
} // namespace loopway::engine
