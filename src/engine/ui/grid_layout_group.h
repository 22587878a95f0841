#pragma once
// GridLayoutGroup: places the active children of its object in a grid of equal cells.
//
// Cells fill along the start axis from the start corner; the constraint fixes the column or row
// count (or fits as many columns as the width allows). The block of cells is aligned inside the
// padded rect by the child alignment. Each child gets top-left anchors, the cell size and the
// anchored position of its cell, keeping its own pivot. The grid re-applies itself only when its
// settings, its rect or its set of active children changed.

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/ui/rect_transform.h"

#include <cstdint>

namespace loopway::engine
{
enum class GridCorner : std::uint8_t
{
    UpperLeft,
    UpperRight,
    LowerLeft,
    LowerRight,
};

enum class GridAxis : std::uint8_t
{
    Horizontal, // fill a row, then the next
    Vertical,   // fill a column, then the next
};

enum class GridConstraint : std::uint8_t
{
    Flexible,         // as many columns as fit the width
    FixedColumnCount, // ConstraintCount columns
    FixedRowCount,    // ConstraintCount rows
};

/// Where a block sits inside a larger rect, in reading order.
enum class TextAnchor : std::uint8_t
{
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

/// Space kept free inside a rect's edges.
struct Padding
{
    float Left = 0, Right = 0, Top = 0, Bottom = 0;
    bool operator==(const Padding&) const = default;
};

class GridLayoutGroup : public Cloneable<GridLayoutGroup, Component>
{
  public:
    GridLayoutGroup() = default;
    GridLayoutGroup(const GridLayoutGroup& other);

    Vec2 CellSize() const { return mCellSize; }
    void SetCellSize(Vec2 size) { Set(mCellSize, size); }
    Vec2 Spacing() const { return mSpacing; }
    void SetSpacing(Vec2 spacing) { Set(mSpacing, spacing); }
    const Padding& GetPadding() const { return mPadding; }
    void SetPadding(Padding padding) { Set(mPadding, padding); }
    GridCorner StartCorner() const { return mStartCorner; }
    void SetStartCorner(GridCorner corner) { Set(mStartCorner, corner); }
    GridAxis StartAxis() const { return mStartAxis; }
    void SetStartAxis(GridAxis axis) { Set(mStartAxis, axis); }
    TextAnchor ChildAlignment() const { return mChildAlignment; }
    void SetChildAlignment(TextAnchor alignment) { Set(mChildAlignment, alignment); }
    GridConstraint Constraint() const { return mConstraint; }
    void SetConstraint(GridConstraint constraint) { Set(mConstraint, constraint); }
    int ConstraintCount() const { return mConstraintCount; }
    /// At least 1 (asserts otherwise).
    void SetConstraintCount(int count);

    /// Columns and rows for a number of cells with the current rect and settings.
    void GridSize(int cellCount, int& columns, int& rows);
    /// Rect of cell index (in the order children fill it) in the group's local space.
    Rect CellRect(int index, int cellCount);
    /// Re-places every active child now.
    void ApplyLayout();
    /// ApplyLayout when the settings or the rect changed since the last one, and with checkChildren
    /// also when the set of active children changed (the canvas checks that once per layout pass).
    void ApplyIfChanged(bool checkChildren);

  private:
    template <typename T> void Set(T& field, const T& value)
    {
        if (!(field == value))
        {
            field = value;
            mChanged = true;
        }
    }
    int ActiveChildCount() const;

    Vec2 mCellSize{100, 100};
    Vec2 mSpacing{};
    Padding mPadding;
    GridCorner mStartCorner = GridCorner::UpperLeft;
    GridAxis mStartAxis = GridAxis::Horizontal;
    TextAnchor mChildAlignment = TextAnchor::UpperLeft;
    GridConstraint mConstraint = GridConstraint::Flexible;
    int mConstraintCount = 2;

    // What the last ApplyLayout saw.
    bool mChanged = true;
    bool mApplying = false;
    std::uint32_t mSeenRectVersion = 0;
    std::uint64_t mSeenChildren = 0; // count and a hash of the active children's identities
};
} // namespace loopway::engine
