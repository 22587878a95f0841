#include "engine/ui/grid_layout_group.h"

#include "engine/core/assert.h"
#include "engine/scene/scene_object.h"

#include <algorithm>
#include <cmath>

namespace loopway::engine
{
GridLayoutGroup::GridLayoutGroup(const GridLayoutGroup& other)
    : Cloneable(other), mCellSize(other.mCellSize), mSpacing(other.mSpacing), mPadding(other.mPadding),
      mStartCorner(other.mStartCorner), mStartAxis(other.mStartAxis), mChildAlignment(other.mChildAlignment),
      mConstraint(other.mConstraint), mConstraintCount(other.mConstraintCount)
{
}

void GridLayoutGroup::SetConstraintCount(int count)
{
    LOOPWAY_ASSERT(count >= 1, "GridLayoutGroup::SetConstraintCount needs at least one column or row");
    Set(mConstraintCount, count);
}

int GridLayoutGroup::ActiveChildCount() const
{
    int count = 0;
    for (std::size_t i = 0; i < Owner().ChildCount(); ++i)
        if (Owner().Child(i).ActiveSelf() && Owner().Child(i).GetComponent<RectTransform>())
            ++count;
    return count;
}

void GridLayoutGroup::GridSize(int cellCount, int& columns, int& rows)
{
    const Vec2 size = Owner().GetComponent<RectTransform>()->Size();
    const int n = std::max(cellCount, 1);
    switch (mConstraint)
    {
    case GridConstraint::FixedColumnCount:
        columns = mConstraintCount;
        rows = (n + columns - 1) / columns;
        break;
    case GridConstraint::FixedRowCount:
        rows = mConstraintCount;
        columns = (n + rows - 1) / rows;
        break;
    case GridConstraint::Flexible:
    default:
    {
        const float width = size.x - mPadding.Left - mPadding.Right;
        const float step = mCellSize.x + mSpacing.x;
        columns = step > 0 ? std::max(1, int(std::floor((width + mSpacing.x + 0.001f) / step))) : 1;
        rows = (n + columns - 1) / columns;
        break;
    }
    }
}

Rect GridLayoutGroup::CellRect(int index, int cellCount)
{
    RectTransform* own = Owner().GetComponent<RectTransform>();
    LOOPWAY_ASSERT(own, "GridLayoutGroup needs a RectTransform on its object");
    const Rect rect = own->GetRect();
    int columns = 1, rows = 1;
    GridSize(cellCount, columns, rows);

    // Cells actually used along each axis (a short list does not span the whole constraint).
    int usedX, usedY;
    if (mStartAxis == GridAxis::Horizontal)
    {
        usedX = std::clamp(cellCount, 1, columns);
        usedY = std::clamp((cellCount + columns - 1) / columns, 1, rows);
    }
    else
    {
        usedY = std::clamp(cellCount, 1, rows);
        usedX = std::clamp((cellCount + rows - 1) / rows, 1, columns);
    }
    int col, row;
    if (mStartAxis == GridAxis::Horizontal)
    {
        col = index % usedX;
        row = index / usedX;
    }
    else
    {
        row = index % usedY;
        col = index / usedY;
    }
    if (mStartCorner == GridCorner::UpperRight || mStartCorner == GridCorner::LowerRight)
        col = usedX - 1 - col;
    if (mStartCorner == GridCorner::LowerLeft || mStartCorner == GridCorner::LowerRight)
        row = usedY - 1 - row;

    const Vec2 block{float(usedX) * mCellSize.x + float(usedX - 1) * mSpacing.x,
                     float(usedY) * mCellSize.y + float(usedY - 1) * mSpacing.y};
    const Vec2 available{rect.Size().x - mPadding.Left - mPadding.Right,
                         rect.Size().y - mPadding.Top - mPadding.Bottom};
    const int a = int(mChildAlignment);
    const int alignColumn = a % 3, alignRow = a / 3;
    const float alignX = float(alignColumn) * 0.5f; // 0 left, 0.5 centre, 1 right
    const float alignY = float(alignRow) * 0.5f;    // 0 top, 0.5 middle, 1 bottom
    const float left = rect.Min.x + mPadding.Left + (available.x - block.x) * alignX;
    const float top = rect.Max.y - mPadding.Top - (available.y - block.y) * alignY;
    const float x = left + float(col) * (mCellSize.x + mSpacing.x);
    const float y = top - float(row) * (mCellSize.y + mSpacing.y);
    return {{x, y - mCellSize.y}, {x + mCellSize.x, y}};
}

void GridLayoutGroup::ApplyLayout()
{
    RectTransform* own = Owner().GetComponent<RectTransform>();
    LOOPWAY_ASSERT(own, "GridLayoutGroup needs a RectTransform on its object");
    if (mApplying)
        return;
    mApplying = true;
    const Rect rect = own->GetRect();
    const int count = ActiveChildCount();
    int index = 0;
    std::uint64_t hash = std::uint64_t(count);
    for (std::size_t i = 0; i < Owner().ChildCount(); ++i)
    {
        SceneObject& child = Owner().Child(i);
        RectTransform* rt = child.GetComponent<RectTransform>();
        if (!child.ActiveSelf() || !rt)
            continue;
        hash = hash * 1099511628211ull ^ std::uint64_t(reinterpret_cast<std::uintptr_t>(rt));
        const Rect cell = CellRect(index++, count);
        // Top-left anchors: the cell is placed from the parent's upper-left corner.
        rt->SetAnchors({0, 1}, {0, 1});
        rt->SetSizeDelta(mCellSize);
        const Vec2 pivotPoint = cell.Min + mCellSize * rt->Pivot();
        rt->SetAnchoredPosition(pivotPoint - Vec2{rect.Min.x, rect.Max.y});
    }
    mChanged = false;
    mSeenRectVersion = own->Version();
    mSeenChildren = hash;
    mApplying = false;
}

void GridLayoutGroup::ApplyIfChanged(bool checkChildren)
{
    if (mApplying)
        return;
    RectTransform* own = Owner().GetComponent<RectTransform>();
    if (!own)
        return;
    own->Refresh();
    if (!checkChildren)
    {
        if (mChanged || own->Version() != mSeenRectVersion)
            ApplyLayout();
        return;
    }
    std::uint64_t hash = std::uint64_t(ActiveChildCount());
    for (std::size_t i = 0; i < Owner().ChildCount(); ++i)
    {
        SceneObject& child = Owner().Child(i);
        RectTransform* rt = child.GetComponent<RectTransform>();
        if (child.ActiveSelf() && rt)
            hash = hash * 1099511628211ull ^ std::uint64_t(reinterpret_cast<std::uintptr_t>(rt));
    }
    if (mChanged || own->Version() != mSeenRectVersion || hash != mSeenChildren)
        ApplyLayout();
}
} // namespace loopway::engine
