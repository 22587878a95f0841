#pragma once
// SocialNotConnectedCanvas: the notice the SDK's social module shows when a game-services request is
// made without an internet connection. On its first frame it fits its main panel to the screen's
// orientation: 80% × 40% of an upright screen, 60% × 60% of a lying one, centred. Closing destroys the
// notice's object.

#include "engine/core/math.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/component.h"

#include <string_view>

namespace loopway::engine
{
class RectTransform;
} // namespace loopway::engine

namespace loopway
{
enum class ScreenOrientation : int
{
    Portrait = 0,
    PortraitUpsideDown = 1,
    LandscapeLeft = 2,
    LandscapeRight = 3,
};

/// "Portrait", "PortraitUpsideDown", "LandscapeLeft", "LandscapeRight".
std::string_view ScreenOrientationName(ScreenOrientation orientation);
/// A screen at least as tall as it is wide is upright (this build cannot tell the two sides apart).
ScreenOrientation OrientationOfScreen(engine::Vec2 screenSize);

class SocialNotConnectedCanvas final : public engine::Cloneable<SocialNotConnectedCanvas, engine::Behaviour>
{
  public:
    /// Editor-set: the notice's main panel.
    engine::RectTransform* mainPanelRectTransform = nullptr;

    SocialNotConnectedCanvas() = default;
    SocialNotConnectedCanvas(const SocialNotConnectedCanvas& other);

    /// Logs the orientation and anchors the panel (of the World's current screen).
    void Start() override;
    void References(engine::ReferenceVisitor& refs);

    /// Anchors the panel for an orientation, offsets zero.
    void FitPanel(ScreenOrientation orientation);
    /// Destroys the notice's object.
    void Close();
};
} // namespace loopway
