#include "ui/social_not_connected_canvas.h"

#include "engine/core/log.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "engine/ui/rect_transform.h"

#include <string>

namespace loopway
{
std::string_view ScreenOrientationName(ScreenOrientation orientation)
{
    switch (orientation)
    {
    case ScreenOrientation::Portrait:
        return "Portrait";
    case ScreenOrientation::PortraitUpsideDown:
        return "PortraitUpsideDown";
    case ScreenOrientation::LandscapeLeft:
        return "LandscapeLeft";
    case ScreenOrientation::LandscapeRight:
        return "LandscapeRight";
    }
    return "Unknown";
}

ScreenOrientation OrientationOfScreen(engine::Vec2 screenSize)
{
    return screenSize.y >= screenSize.x ? ScreenOrientation::Portrait : ScreenOrientation::LandscapeLeft;
}

SocialNotConnectedCanvas::SocialNotConnectedCanvas(const SocialNotConnectedCanvas& other)
    : Cloneable(other), mainPanelRectTransform(other.mainPanelRectTransform)
{
}

void SocialNotConnectedCanvas::References(engine::ReferenceVisitor& refs)
{
    refs(mainPanelRectTransform);
}

void SocialNotConnectedCanvas::Start()
{
    const ScreenOrientation orientation = OrientationOfScreen(Owner().GetWorld().Input().ScreenSize());
    engine::Log::Info("SocialNotConnectedCanvas::Start",
                      "SocialNotConnectedCanvas::Start: screen orientation is " +
                          std::string(ScreenOrientationName(orientation)));
    FitPanel(orientation);
}

void SocialNotConnectedCanvas::FitPanel(ScreenOrientation orientation)
{
    if (!mainPanelRectTransform)
        return;
    const bool upright =
        orientation == ScreenOrientation::Portrait || orientation == ScreenOrientation::PortraitUpsideDown;
    if (upright)
        mainPanelRectTransform->SetAnchors({0.1f, 0.3f}, {0.9f, 0.7f});
    else
        mainPanelRectTransform->SetAnchors({0.2f, 0.2f}, {0.8f, 0.8f});
    // Both offsets zero: the panel is exactly its anchor box.
    mainPanelRectTransform->SetSizeDelta({0, 0});
    mainPanelRectTransform->SetAnchoredPosition({0, 0});
}

void SocialNotConnectedCanvas::Close()
{
    Owner().GetWorld().Destroy(&Owner());
}
} // namespace loopway
