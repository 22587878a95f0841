#include "content/ui/popup_layer.h"

#include "content/ui/theme.h"
#include "engine/core/assert.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "game/popup_manager.h"

#include <algorithm>
#include <string>
#include <vector>

namespace loopway
{
void PopupPanelFit::Awake()
{
    mRoot = Owner().GetComponent<engine::RectTransform>();
    if (!mPanel)
        if (engine::SceneObject* panel = Owner().FindChild("Panel"))
            mPanel = panel->GetComponent<engine::RectTransform>();
    LOOPWAY_ASSERT(mRoot, "PopupPanelFit: put it on a popup root (a UI object)");
    if (!mPanel)
        return; // no card (a full-screen popup): nothing to fit
    mBuiltPosition = mPanel->AnchoredPosition();
    // The smallest control decides how far the card may shrink and stay thumb-sized; controls built
    // smaller than a thumb forbid any shrinking but the one the screen forces.
    std::vector<engine::Selectable*> controls;
    mPanel->Owner().GetComponentsInChildren(controls, true);
    float smallest = theme::THUMB_SIZE;
    for (engine::Selectable* control : controls)
    {
        const engine::Vec2 size = control->Owner().GetComponent<engine::RectTransform>()->Size();
        smallest = std::min({smallest, size.x, size.y});
    }
    mSmallestScale = std::min(1.0f, theme::THUMB_SIZE / std::max(smallest, 1.0f));
}

void PopupPanelFit::OnEnable()
{
    Fit();
}

void PopupPanelFit::LateUpdate()
{
    if (!mPanel)
        return;
    // The canvas has laid out this frame already (it was created first); refit only on a resize.
    if (mRoot->Size() != mFittedFor)
        Fit();
}

void PopupPanelFit::Fit()
{
    if (!mPanel)
        return;
    const engine::Rect room = mRoot->GetRect();
    mFittedFor = room.Size();
    const engine::Rect bounds = Bounds();
    const float bottom = room.Min.y + POPUP_BOTTOM_CLEARANCE;
    const float top = room.Max.y - mTopClearance;
    const float screenTop = room.Max.y - POPUP_BOTTOM_CLEARANCE;
    const engine::Vec2 size = bounds.Size();
    float scale = 1;
    if (size.y > 0)
    {
        // Below the top bar if the controls stay thumb-sized, else as small as they allow; and
        // within the screen in any case.
        if (top - bottom < size.y)
            scale = std::max(std::max(0.0f, top - bottom) / size.y, mSmallestScale);
        scale = std::min(scale, std::max(0.0f, screenTop - bottom) / size.y);
    }
    if (size.x > 0 && room.Size().x < size.x * scale)
        scale = room.Size().x / size.x;
    mScale = scale;
    // Where it was built, unless that puts it under the top bar or off the bottom; the bottom wins
    // when neither fits.
    engine::Vec2 position = mBuiltPosition;
    position.y = std::min(position.y, top - bounds.Max.y * scale);
    position.y = std::max(position.y, bottom - bounds.Min.y * scale);
    mPanel->GetTransform().SetLocalScale({scale, scale});
    mPanel->SetAnchoredPosition(position);
    mPanel->Refresh();
}

void PopupPanelFit::SetPlace(engine::Vec2 position, float topClearance)
{
    mBuiltPosition = position;
    mTopClearance = topClearance;
    Fit();
}

engine::Rect PopupPanelFit::Bounds() const
{
    if (!mPanel)
        return {};
    // The card's extent around its pivot, with its direct children (a close button on the corner
    // overhangs it), at scale 1.
    engine::Rect bounds = mPanel->GetRect();
    engine::SceneObject& panel = mPanel->Owner();
    for (std::size_t i = 0; i < panel.ChildCount(); ++i)
    {
        engine::SceneObject& child = panel.Child(i);
        engine::RectTransform* rect = child.GetComponent<engine::RectTransform>();
        if (!child.ActiveSelf() || !rect)
            continue;
        const engine::Rect r = rect->GetRect();
        const engine::Vec3 at = child.GetTransform().LocalPosition();
        bounds.Min = {std::min(bounds.Min.x, at.x + r.Min.x), std::min(bounds.Min.y, at.y + r.Min.y)};
        bounds.Max = {std::max(bounds.Max.x, at.x + r.Max.x), std::max(bounds.Max.y, at.y + r.Max.y)};
    }
    return bounds;
}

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
    rect.Owner().AddComponent<PopupPanelFit>();
    return rect.Owner();
}

void PopupPanelFit::References(engine::ReferenceVisitor& refs)
{
    refs(mPanel, mRoot);
}
} // namespace loopway
