#pragma once
// TutorialLabelScaler: on its first frame, sizes its label's rectangle horizontally to 90% of the
// first level's track diameter as seen on screen (so a caption lines up with the track behind it).

#include "engine/core/math.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/component.h"

namespace loopway
{
namespace engine
{
class CameraComponent;
class Canvas;
} // namespace engine

class TutorialLabelScaler final : public engine::Cloneable<TutorialLabelScaler, engine::Behaviour>
{
  public:
    /// Share of the track's diameter the label spans.
    static constexpr float WIDTH_SHARE = 0.9f;

    // --- Editor-set ---------------------------------------------------------------------------
    /// The camera that shows the level on screen.
    const engine::CameraComponent* mMainCamera = nullptr;
    /// The label's canvas (its reference width converts pixels to canvas units).
    const engine::Canvas* mCanvas = nullptr;

    TutorialLabelScaler() = default;
    TutorialLabelScaler(const TutorialLabelScaler& other)
        : Cloneable(other), mMainCamera(other.mMainCamera), mCanvas(other.mCanvas)
    {
    }

    void Start() override { SetLabelSizeToLevelShape(); }

    /// Sets the rectangle's width (anchors kept) from level 0's radius in the level index.
    void SetLabelSizeToLevelShape();
    /// The width for a track of radius r: (reference width ÷ screen width) × (screen x of (2r, 0) −
    /// half the screen width) × WIDTH_SHARE.
    static float LabelWidth(const engine::CameraComponent& camera, engine::Vec2 screenSize,
                            float referenceWidth, float radius);

    void References(engine::ReferenceVisitor& refs);
};
} // namespace loopway
