#pragma once
// Selectable: the shared part of buttons and toggles: the interactable flag, the pointer state and
// the tint it puts on its target graphic for that state.
//
// States: Disabled (not interactable), Pressed (pressed and the finger still over it), Highlighted
// (a finger over it that did not press it), Normal. The tint is applied as the graphic's state tint,
// so the graphic keeps its own colour. A non-interactable control still blocks touches (its graphic
// is still a raycast target); it just does not react.

#include "engine/core/math.h"
#include "engine/scene/behaviour.h"
#include "engine/ui/event_system.h"

#include <cstdint>

namespace loopway::engine
{
class Graphic;

enum class SelectionState : std::uint8_t
{
    Normal,
    Highlighted,
    Pressed,
    Disabled,
};

/// Tints of the four states.
struct ColorBlock
{
    Color Normal = Color::White();
    Color Highlighted{0.96f, 0.96f, 0.96f, 1};
    Color Pressed{0.78f, 0.78f, 0.78f, 1};
    Color Disabled{0.78f, 0.78f, 0.78f, 0.5f};
};

class Selectable : public ListsReferences<Selectable, Behaviour>, public PointerHandler
{
  public:
    bool IsInteractable() const { return mInteractable; }
    void SetInteractable(bool interactable);
    /// The graphic that shows the state (by default the first Graphic on this object).
    Graphic* TargetGraphic() const { return mTargetGraphic; }
    void SetTargetGraphic(Graphic* graphic);
    const ColorBlock& Colors() const { return mColors; }
    void SetColors(const ColorBlock& colors);
    SelectionState State() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void References(ReferenceVisitor& refs);

    void OnPointerDown(const PointerEvent& event) override;
    void OnPointerUp(const PointerEvent& event) override;
    void OnPointerEnter(const PointerEvent& event) override;
    void OnPointerExit(const PointerEvent& event) override;

  protected:
    Selectable() = default;
    Selectable(const Selectable& other)
        : ListsReferences(other), mInteractable(other.mInteractable), mTargetGraphic(other.mTargetGraphic),
          mColors(other.mColors)
    {
    }
    /// True when a click should act: interactable, active and enabled.
    bool CanAct() const { return mInteractable && IsActiveAndEnabled(); }
    void ApplyTint();

  private:
    bool mInteractable = true;
    Graphic* mTargetGraphic = nullptr;
    ColorBlock mColors;
    bool mPointerDown = false;
    bool mPointerInside = false;
};
} // namespace loopway::engine
