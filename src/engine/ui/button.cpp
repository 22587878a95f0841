#include "engine/ui/button.h"

namespace loopway::engine
{
void Button::OnPointerClick(const PointerEvent&)
{
    if (CanAct())
        OnClick.Raise();
}
} // namespace loopway::engine
