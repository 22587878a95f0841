#include "ui/grid_layout.h"

#include "../engine/ui/ui_test_world.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/scroll_rect.h"

#include <gtest/gtest.h>

#include <vector>

using namespace loopway;
using engine::RectTransform;
using engine::Vec2;

namespace
{
/// A scroll view of a given visible height, 800 wide, whose contents hang from its top and hold a
/// grid container with cellCount cells and, beside it, a marker for SetObjectAtElementIndex.
struct GridWorld : engine::testing::UiTestWorld
{
    RectTransform* view;
    engine::ScrollRect* scroll;
    RectTransform* contents;
    engine::GridLayoutGroup* grid;
    RectTransform* marker;
    GridLayout* layout;
    std::vector<RectTransform*> cells;

    GridWorld(float visibleHeight, int cellCount)
    {
        view = &Rect({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {800, visibleHeight});
        scroll = &view->Owner().AddComponent<engine::ScrollRect>();
        scroll->SetDirections(false, true);
        contents = &Rect({0, 1}, {1, 1}, {0.5f, 1}, {}, {0, 10}, &view->Owner());
        scroll->SetContent(contents);
        RectTransform& gridRect = Rect({0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {}, &contents->Owner());
        grid = &gridRect.Owner().AddComponent<engine::GridLayoutGroup>();
        for (int i = 0; i < cellCount; ++i)
            cells.push_back(&Rect({0, 1}, {0, 1}, {0.5f, 0.5f}, {}, {10, 10}, &gridRect.Owner()));
        marker = &Rect({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {20, 20}, &contents->Owner());
        layout = &view->Owner().AddComponent<GridLayout>();
        layout->mScrollView = scroll;
        layout->mGrid = grid;
        layout->mContents = contents;
        Frame();
    }

    static Vec2 WorldCentre(RectTransform& rt)
    {
        Vec2 c[4];
        rt.GetWorldCorners(c);
        return (c[0] + c[2]) * 0.5f;
    }
    static float WorldTop(RectTransform& rt)
    {
        Vec2 c[4];
        rt.GetWorldCorners(c);
        return c[1].y;
    }
};
} // namespace

TEST(GridLayout, CellsEndTheVisibleWindowInHalfARow)
{
    struct Case
    {
        float visible;
        float rowsPerPage;
        float cellHeight;
    };
    const Case cases[] = {
        {1000, 4.5f, 1000 / 4.5f}, // p = 5: one row short, plus a half
        {1100, 5.5f, 200},         // p = 5.5 already ends in a half
        {1050, 4.5f, 1050 / 4.5f}, // p = 5.25 rounds down to the half below
        {1190, 5.5f, 1190 / 5.5f}, // p = 5.95 keeps the half of its own row
        {250, 0.5f, 200},          // under one row: square cells
    };
    for (const Case& c : cases)
    {
        GridWorld ui(c.visible, 8);
        EXPECT_FLOAT_EQ(ui.layout->GetRowsPerPageByElementHeight(c.visible), c.rowsPerPage) << c.visible;
        EXPECT_NEAR(ui.layout->CalculateButtonCellHeight(), c.cellHeight, 1e-3f) << c.visible;
    }
}

TEST(GridLayout, RowCountRoundsUpToWholeRows)
{
    const std::pair<int, int> cases[] = {{0, 0}, {1, 1}, {4, 1}, {5, 2}, {120, 30}, {121, 31}};
    for (auto [cells, rows] : cases)
    {
        GridWorld ui(1000, cells);
        EXPECT_EQ(ui.layout->GetRowCount(), rows) << cells << " cells";
    }
}

TEST(GridLayout, ApplyLayoutSizesCellsAndContentsAndFillsRowsLeftToRight)
{
    GridWorld ui(1000, 10);
    ui.layout->ApplyLayout();
    ui.Frame();
    const float h = 1000 / 4.5f;
    EXPECT_NEAR(ui.contents->Size().y, h * 3, 1e-2f); // 10 cells in rows of 4
    EXPECT_NEAR(ui.grid->CellSize().x, 200, 1e-4f);
    EXPECT_NEAR(ui.grid->CellSize().y, h, 1e-3f);
    const float viewTop = GridWorld::WorldTop(*ui.view);
    const float viewLeft = GridWorld::WorldCentre(*ui.view).x - 400;
    for (int i = 0; i < 10; ++i)
    {
        RectTransform& cell = *ui.cells[std::size_t(i)];
        EXPECT_NEAR(cell.Size().x, 200, 1e-3f);
        EXPECT_NEAR(cell.Size().y, h, 1e-3f);
        const Vec2 centre = GridWorld::WorldCentre(cell);
        const int column = i % 4, row = i / 4;
        EXPECT_NEAR(centre.x - viewLeft, (float(column) + 0.5f) * 200, 1e-2f) << "cell " << i;
        EXPECT_NEAR(viewTop - centre.y, (float(row) + 0.5f) * h, 1e-2f) << "cell " << i;
    }
    // The marker sits on the centre of the cell it is put on.
    for (int i : {0, 6, 9})
    {
        ui.layout->SetObjectAtElementIndex(*ui.marker, i);
        ui.Frame();
        const Vec2 a = GridWorld::WorldCentre(*ui.marker),
                   b = GridWorld::WorldCentre(*ui.cells[std::size_t(i)]);
        EXPECT_NEAR(a.x, b.x, 1e-2f) << "element " << i;
        EXPECT_NEAR(a.y, b.y, 1e-2f) << "element " << i;
    }
}

TEST(GridLayout, BringElementIntoFocusCentresItsRowAndClampsAtTheEnds)
{
    // 120 cells: 30 rows, 4.5 rows per page of 1000 / 4.5 units.
    struct Case
    {
        int element;
        float firstVisibleRow; // row at the top edge of the view
    };
    const Case cases[] = {
        {39, 7},      // row 9 becomes the third visible row
        {0, 0},       // the top stays at the top
        {9, 0},       // row 2 is within the first half page
        {119, 25.5f}, // the last row: scrolled to the bottom, not past it
        {100, 23},    // row 25
    };
    for (const Case& c : cases)
    {
        GridWorld ui(1000, 120);
        ui.layout->ApplyLayout();
        ui.layout->BringElementIntoFocus(c.element);
        ui.Frame();
        const float h = 1000 / 4.5f;
        const float scrolled = ui.contents->AnchoredPosition().y;
        EXPECT_NEAR(scrolled / h, c.firstVisibleRow, 1e-3f) << "element " << c.element;
        const float rowTop = GridWorld::WorldTop(*ui.cells[std::size_t(c.element)]);
        const int row = c.element / 4;
        EXPECT_NEAR((GridWorld::WorldTop(*ui.view) - rowTop) / h, float(row) - c.firstVisibleRow, 1e-3f)
            << "element " << c.element;
    }
}

TEST(GridLayout, FocusOnAListShorterThanTheViewLeavesItAtTheTop)
{
    GridWorld ui(1000, 6); // two rows
    ui.layout->ApplyLayout();
    ui.layout->BringElementIntoFocus(5);
    ui.Frame();
    EXPECT_NEAR(ui.contents->AnchoredPosition().y, 0, 1e-4f);
}
