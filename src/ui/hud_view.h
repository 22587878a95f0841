#pragma once
// HudView: the in-run menu button, in one fixed colour whatever the level's colours.

#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/component.h"

namespace loopway
{
namespace engine
{
class Image;
}
class LevelColors;
class Scene;

class HudView final : public engine::Cloneable<HudView, engine::Behaviour>
{
  public:
    static constexpr engine::Color MENU_BUTTON_COLOR{0.294f, 0.462f, 0.568f, 1};

    // --- Editor-set ---------------------------------------------------------------------------------
    engine::Image* mMenuButtonImage = nullptr;

    HudView() = default;
    /// A clone keeps the editor-set reference and has no listener.
    HudView(const HudView& other) : Cloneable(other), mMenuButtonImage(other.mMenuButtonImage) {}
    ~HudView() override;

    /// Takes LevelColors from the scene and follows its changes.
    void Init(Scene& scene);
    /// Bound to the menu button: opens the menu popup.
    void OnMenuButtonClicked();

    void OnDestroy() override;
    void References(engine::ReferenceVisitor& refs);

  private:
    void OnLevelColorsChanged();
    void Unsubscribe();

    LevelColors* mLevelColors = nullptr;
    engine::EventHandle mColorsHandle;
};
} // namespace loopway
