#include "tutorial/tutorial_label_scaler.h"

#include "engine/render/camera_component.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/level_data.h"

namespace loopway
{
float TutorialLabelScaler::LabelWidth(const engine::CameraComponent& camera, engine::Vec2 screenSize,
                                      float referenceWidth, float radius)
{
    if (screenSize.x <= 0)
        return 0;
    const engine::Vec2 point =
        camera.mCamera.WorldToPixel({2 * radius, 0}, int(screenSize.x), int(screenSize.y));
    return referenceWidth / screenSize.x * (point.x - 0.5f * screenSize.x) * WIDTH_SHARE;
}

void TutorialLabelScaler::SetLabelSizeToLevelShape()
{
    auto* rect = Owner().GetComponent<engine::RectTransform>();
    if (!rect || !mMainCamera || !mCanvas)
        return;
    LevelData& levels = LevelData::Instance();
    if (!levels.IsValid() || levels.LevelCount() == 0)
        return; // the level index is broken (already reported): keep the authored width
    const float radius = levels.GetLevelInfo(0).radius;
    const engine::Vec2 screen = Owner().GetWorld().Input().ScreenSize();
    const float width = LabelWidth(*mMainCamera, screen, mCanvas->ReferenceResolution().x, radius);
    // Keeping the anchors: only the horizontal size changes.
    const engine::Vec2 size = rect->Size();
    rect->SetSize({width, size.y});
}

void TutorialLabelScaler::References(engine::ReferenceVisitor& refs)
{
    refs(mMainCamera, mCanvas);
}
} // namespace loopway
