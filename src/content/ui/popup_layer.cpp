#include "content/ui/popup_layer.h"

#include "content/ui/theme.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "ui/popup_manager.h"

#include <string>

namespace loopway
{
engine::SceneObject& PopupLayer::Root() const
{
    return canvas->Owner();
}

PopupLayer BuildPopupLayer(engine::World& world, int layer)
{
    PopupLayer result;
    result.canvas = &engine::CreateCanvas(world, "Popups", layer);
    result.canvas->SetSortingOrder(POPUP_CANVAS_SORTING_ORDER);
    result.mask = &theme::MakeMask(result.canvas->Owner());
    result.manager = &result.canvas->Owner().AddComponent<PopupManager>();
    result.manager->SetMask(result.mask);
    return result;
}

engine::SceneObject& CreatePopupRoot(const PopupLayer& layer, std::string_view name)
{
    engine::RectTransform& rect = engine::CreateUiObject(layer.Root(), std::string(name));
    rect.StretchToParent();
    rect.Owner().SetActive(false);
    return rect.Owner();
}
} // namespace loopway
