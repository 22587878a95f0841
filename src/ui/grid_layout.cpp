#include "ui/grid_layout.h"

#include "engine/core/assert.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>

namespace loopway
{
void GridLayout::References(engine::ReferenceVisitor& refs)
{
    refs(mScrollView, mGrid, mContents);
}

float GridLayout::GetVisibleHeight() const
{
    LOOPWAY_ASSERT(mScrollView, "GridLayout needs its scroll view set before it lays out");
    engine::RectTransform* view = mScrollView->Viewport();
    LOOPWAY_ASSERT(view, "GridLayout's scroll view has no viewport rect");
    return view->Size().y;
}

float GridLayout::GetRowsPerPageByElementHeight(float height) const
{
    if (!(mButtonWidth > 0))
        return 0;
    const float p = height / mButtonWidth;
    const float whole = std::floor(p);
    return p - whole >= 0.5f ? whole + 0.5f : whole - 0.5f;
}

float GridLayout::CalculateButtonCellHeight()
{
    const float visible = GetVisibleHeight();
    const float h = GetRowsPerPageByElementHeight(visible);
    return h >= 1 ? visible / h : mButtonWidth;
}

int GridLayout::GetCellCount() const
{
    LOOPWAY_ASSERT(mGrid, "GridLayout needs its grid container set");
    return int(mGrid->Owner().ChildCount());
}

int GridLayout::GetRowCount() const
{
    LOOPWAY_ASSERT(mColumnCount >= 1, "GridLayout needs at least one column");
    return (GetCellCount() + mColumnCount - 1) / mColumnCount;
}

void GridLayout::ApplyLayout()
{
    LOOPWAY_ASSERT(mGrid && mContents, "GridLayout needs its grid container and contents set");
    if (engine::Canvas* canvas = engine::Canvas::Find(Owner()))
        canvas->RefreshLayout();
    const float cellHeight = CalculateButtonCellHeight();
    const int rows = GetRowCount();
    mGrid->SetConstraint(engine::GridConstraint::FixedColumnCount);
    mGrid->SetConstraintCount(mColumnCount);
    mGrid->SetStartCorner(engine::GridCorner::UpperLeft);
    mGrid->SetStartAxis(engine::GridAxis::Horizontal);
    mGrid->SetCellSize({mButtonWidth, cellHeight});
    // The contents hang from their top edge, so only the height changes.
    const engine::Vec2 size = mContents->SizeDelta();
    mContents->SetSizeDelta({size.x, cellHeight * float(rows)});
    const std::size_t cells = mGrid->Owner().ChildCount();
    for (std::size_t i = 0; i < cells; ++i)
        if (auto* cell = mGrid->Owner().Child(i).GetComponent<engine::RectTransform>())
            cell->SetSizeDelta({mButtonWidth, cellHeight});
    mGrid->ApplyLayout();
}

void GridLayout::SetObjectAtElementIndex(engine::RectTransform& rect, int elementIndex)
{
    LOOPWAY_ASSERT(elementIndex >= 0, "GridLayout::SetObjectAtElementIndex needs a non-negative index");
    const int column = elementIndex % mColumnCount;
    const int row = elementIndex / mColumnCount;
    const float cellHeight = CalculateButtonCellHeight();
    rect.SetAnchors({0, 1}, {0, 1});
    rect.SetAnchoredPosition({(float(column) + 0.5f) * mButtonWidth, -(float(row) + 0.5f) * cellHeight});
}

void GridLayout::BringElementIntoFocus(int elementIndex)
{
    LOOPWAY_ASSERT(mScrollView, "GridLayout needs its scroll view set");
    const float cellHeight = CalculateButtonCellHeight();
    const float rowsPerPage = cellHeight > 0 ? GetVisibleHeight() / cellHeight : 0;
    const float hidden = float(GetRowCount()) - rowsPerPage;
    // Everything fits: the list rests at its top.
    const float step = hidden > 1e-4f ? 1 / hidden : 0;
    const float half = std::floor(rowsPerPage * 0.5f);
    const int row = elementIndex / mColumnCount;
    const float rowsAbove = std::max(0.0f, float(row) - half);
    const float t = std::min(1.0f, step * rowsAbove);
    mScrollView->SetVerticalNormalizedPosition(1 - t);
}
} // namespace loopway
