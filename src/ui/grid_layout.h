#pragma once
// GridLayout: sizes the cells of a vertically scrolling grid so the visible window always ends in
// half a row (the cut row shows that the list scrolls), and scrolls an element into view.
//
// Objects: mScrollView (its viewport's height is the visible height V), mContents (the scrolled
// rect, anchored at its top edge; its height follows the rows), mGrid (a grid container inside the
// contents holding the cells as children, in order). Units are the canvas's layout units.

#include "engine/scene/behaviour.h"

namespace loopway
{
namespace engine
{
class GridLayoutGroup;
class RectTransform;
class ScrollRect;
} // namespace engine

class GridLayout final : public engine::Cloneable<GridLayout, engine::Behaviour>
{
  public:
    /// Width of one cell.
    float mButtonWidth = 200;
    /// Cells per row (at least 1).
    int mColumnCount = 4;
    engine::ScrollRect* mScrollView = nullptr;
    engine::GridLayoutGroup* mGrid = nullptr;
    engine::RectTransform* mContents = nullptr;

    GridLayout() = default;
    GridLayout(const GridLayout& other) = default;

    /// Brings the screen's layout up to date, then sizes the grid's cells and the contents' height.
    void ApplyLayout();
    /// Scrolls so the row of elementIndex sits about in the middle of the view (clamped at the ends).
    void BringElementIntoFocus(int elementIndex);
    /// Places rect (anchored at the contents' top-left) at the centre of element elementIndex's cell.
    void SetObjectAtElementIndex(engine::RectTransform& rect, int elementIndex);
    /// V / h, h being the rows per page rounded to end in a half row; square cells below one row.
    float CalculateButtonCellHeight();
    /// Rows per page for this visible height, made to end in half a row.
    float GetRowsPerPageByElementHeight(float height) const;
    /// Rows the cells fill.
    int GetRowCount() const;
    /// Cells in the grid container (its children).
    int GetCellCount() const;
    /// Height of the scroll view's visible rectangle.
    float GetVisibleHeight() const;

    void References(engine::ReferenceVisitor& refs);
};
} // namespace loopway
