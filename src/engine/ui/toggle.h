#pragma once
// Toggle: a switch that flips on a click and shows its state through an optional graphic
// (the check mark, enabled exactly when on).

#include "engine/core/event.h"
#include "engine/ui/selectable.h"

namespace loopway::engine
{
class Graphic;

class Toggle : public Cloneable<Toggle, Selectable>
{
  public:
    Toggle() = default;
    /// A clone gets no listeners.
    Toggle(const Toggle& other) : Cloneable(other), mIsOn(other.mIsOn), mCheckGraphic(other.mCheckGraphic) {}

    bool IsOn() const { return mIsOn; }
    /// Sets the state; a change raises OnValueChanged.
    void SetIsOn(bool on);
    /// Sets the state without raising OnValueChanged (mirroring a stored setting).
    void SetIsOnWithoutNotify(bool on);
    /// The graphic shown while on (may be null).
    void SetCheckGraphic(Graphic* graphic);
    Graphic* CheckGraphic() const { return mCheckGraphic; }

    /// Raised by the toggle with the new state after each change, in subscription order.
    Event<bool> OnValueChanged;

    void OnEnable() override;
    void References(ReferenceVisitor& refs);
    void OnPointerClick(const PointerEvent& event) override;

  private:
    void ShowState();
    bool mIsOn = false;
    Graphic* mCheckGraphic = nullptr;
};
} // namespace loopway::engine
