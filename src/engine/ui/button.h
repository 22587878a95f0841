#pragma once
// Button: raises OnClick when pressed and released over it while interactable.

#include "engine/core/event.h"
#include "engine/ui/selectable.h"

namespace loopway::engine
{
class Button : public Cloneable<Button, Selectable>
{
  public:
    Button() = default;
    /// A clone gets no listeners: handlers are wired to each instance.
    Button(const Button& other) : Cloneable(other) {}

    /// Raised by the button on a click, in subscription order; listeners may unsubscribe meanwhile.
    Event<> OnClick;

    void OnPointerClick(const PointerEvent& event) override;
};
} // namespace loopway::engine
