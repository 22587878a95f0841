/*
 * Checks where a grid group puts its cells, measured from the container's top-left corner with y
 * pointing up, so lower rows have more negative y. The Grid fixture builds a canvas, a container
 * and its cells; a test sets the group's options, then reads cells back through CellInContainer,
 * which lays the canvas out first. Filling order, alignment and children that come or go between
 * frames are covered.
 */
#include "engine/ui/grid_layout_group.h"

#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "ui_test_world.h"

#include <gtest/gtest.h>

#include <vector>

using namespace loopway::engine;
using loopway::engine::testing::UiTestWorld;

namespace
{
struct Grid
{
    UiTestWorld ui;
    RectTransform* container = nullptr;
    GridLayoutGroup* group = nullptr;
    // Non-owning, in creation order. A deactivated cell keeps its index here although it gives up
    // its place in the grid.
    std::vector<RectTransform*> cells;

    Grid(int cellCount, Vec2 containerSize)
    {
        // Container with its top-left corner at the canvas centre, so local = offsets from it.
        container = &ui.Rect({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, {}, containerSize);
        group = &container->Owner().AddComponent<GridLayoutGroup>();
        for (int i = 0; i < cellCount; ++i)
            cells.push_back(&CreateUiObject(container->Owner(), "cell"));
    }
    /// The cell's rect in the container's space (top-left origin, y up).
    Rect CellInContainer(int i)
    {
        // Layout is lazy, so options a test has just set reach the cells' positions through this
        // call.
        ui.canvas->RefreshLayout();
        // GetRect is relative to the cell's own pivot; adding the local position shifts both
        // corners into the container's space.
        Rect r = cells[std::size_t(i)]->GetRect();
        Vec2 p = cells[std::size_t(i)]->GetTransform().LocalPosition().XY();
        return {r.Min + p, r.Max + p};
    }
};
} // namespace

TEST(GridLayoutGroup, FixedColumnsFillRowsLeftToRightWithPaddingAndSpacing)
{
    Grid g(5, {500, 800});
    g.group->SetCellSize({100, 50});
    g.group->SetSpacing({10, 20});
    g.group->SetPadding({5, 0, 7, 0});
    g.group->SetConstraint(GridConstraint::FixedColumnCount);
    g.group->SetConstraintCount(3);
    struct Expected
    {
        float left, top;
    };
    // The column step is 100 + 10 = 110, giving lefts 5, 115 and 225; the row step is 50 + 20 =
    // 70, giving tops -7 and -77.
    const Expected expected[] = {{5, -7}, {115, -7}, {225, -7}, {5, -77}, {115, -77}};
    for (int i = 0; i < 5; ++i)
    {
        Rect r = g.CellInContainer(i);
        EXPECT_NEAR(r.Min.x, expected[i].left, 1e-3f) << i;
        EXPECT_NEAR(r.Max.y, expected[i].top, 1e-3f) << i;
        EXPECT_NEAR(r.Size().x, 100, 1e-3f);
        EXPECT_NEAR(r.Size().y, 50, 1e-3f);
    }
}

TEST(GridLayoutGroup, StartCornerAlignmentAndConstraintsPlaceTheBlock)
{
    struct Case
    {
        const char* name;
        GridConstraint constraint;
        int count;
        GridCorner corner;
        TextAnchor alignment;
        int cell;
        // For the centred case the block is 200×200, leaving (400 - 200) / 2 = 100 on the left and
        // (300 - 200) / 2 = 50 above, hence {100, -50}.
        Vec2 expectedTopLeft;
    };
    // Container 400×300, cells 100×100, no spacing, 4 children.
    const Case cases[] = {
        {"flexible fits 4 columns",
         GridConstraint::Flexible,
         0,
         GridCorner::UpperLeft,
         TextAnchor::UpperLeft,
         3,
         {300, 0}},
        {"2 columns, upper right start",
         GridConstraint::FixedColumnCount,
         2,
         GridCorner::UpperRight,
         TextAnchor::UpperLeft,
         0,
         {100, 0}},
        {"2 columns, lower left start",
         GridConstraint::FixedColumnCount,
         2,
         GridCorner::LowerLeft,
         TextAnchor::UpperLeft,
         0,
         {0, -100}},
        {"2 columns centred",
         GridConstraint::FixedColumnCount,
         2,
         GridCorner::UpperLeft,
         TextAnchor::MiddleCenter,
         0,
         {100, -50}},
        {"1 row, lower right aligned",
         GridConstraint::FixedRowCount,
         1,
         GridCorner::UpperLeft,
         TextAnchor::LowerRight,
         0,
         {0, -200}},
    };
    for (const Case& c : cases)
    {
        Grid g(4, {400, 300});
        g.group->SetCellSize({100, 100});
        g.group->SetConstraint(c.constraint);
        // A count of 0 marks the flexible case, which leaves the group's own count alone.
        if (c.count > 0)
            g.group->SetConstraintCount(c.count);
        g.group->SetStartCorner(c.corner);
        g.group->SetChildAlignment(c.alignment);
        Rect r = g.CellInContainer(c.cell);
        EXPECT_NEAR(r.Min.x, c.expectedTopLeft.x, 1e-3f) << c.name;
        EXPECT_NEAR(r.Max.y, c.expectedTopLeft.y, 1e-3f) << c.name;
    }
}

TEST(GridLayoutGroup, ReappliesWhenChildrenAreAddedOrDeactivated)
{
    Grid g(2, {300, 300});
    g.group->SetConstraint(GridConstraint::FixedColumnCount);
    g.group->SetConstraintCount(2);
    g.ui.Frame();
    g.cells[0]->Owner().SetActive(false);
    g.ui.Frame();
    EXPECT_NEAR(g.CellInContainer(1).Min.x, 0, 1e-3f); // moved into the first place
    RectTransform& added = CreateUiObject(g.container->Owner(), "late");
    g.cells.push_back(&added);
    g.ui.Frame();
    // The late cell is the second active child, so it takes column two; 100 rests on the group's
    // default cell size and spacing.
    EXPECT_NEAR(g.CellInContainer(2).Min.x, 100, 1e-3f);
}
