#include "ui/paging_scroll.h"

#include "../engine/ui/ui_test_world.h"
#include "engine/render/vector_sprite.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/scroll_rect.h"
#include "ui/page_indicator_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace loopway;
using engine::RectTransform;
using engine::TouchPhase;
using engine::Vec2;

namespace
{
constexpr float VIEW_WIDTH = 900;
constexpr Vec2 CENTRE{540, 960};

/// A 900-wide paging view at the screen centre with three pages and a row of three dots.
struct PagingWorld : engine::testing::UiTestWorld
{
    RectTransform* view;
    engine::ScrollRect* scroll;
    RectTransform* contents;
    PagingScroll* paging;
    PageIndicatorView* dots;
    std::vector<engine::Image*> dotImages;
    engine::VectorSpritePtr on = std::make_shared<engine::VectorSprite>(),
                            off = std::make_shared<engine::VectorSprite>();
    int pageChanges = 0;

    explicit PagingWorld(int pages = 3)
    {
        view = &Rect({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {VIEW_WIDTH, 600});
        view->Owner().AddComponent<engine::Image>().SetColor({1, 1, 1, 0});
        view->Owner().AddComponent<engine::RectMask>();
        scroll = &view->Owner().AddComponent<engine::ScrollRect>();
        scroll->SetDirections(true, false);
        contents = &Rect({0, 0}, {1, 1}, {0, 0.5f}, {}, {}, &view->Owner());
        scroll->SetContent(contents);
        for (int k = 0; k < pages; ++k)
            Rect({0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {}, &contents->Owner())
                .Owner()
                .AddComponent<engine::Image>();
        paging = &view->Owner().AddComponent<PagingScroll>();
        mConnections += paging->OnPageChanged.Add([this] { ++pageChanges; });

        RectTransform& row = Rect({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -400}, {300, 60});
        for (int k = 0; k < pages; ++k)
            dotImages.push_back(&Rect({0, 0}, {0, 0}, {0.5f, 0.5f}, {}, {40, 40}, &row.Owner())
                                     .Owner()
                                     .AddComponent<engine::Image>());
        row.Owner().SetActive(false); // awakes once the paging scroll is set, as a built screen would
        dots = &row.Owner().AddComponent<PageIndicatorView>();
        dots->mPagingScroll = paging;
        dots->mIndicatorOn = on;
        dots->mIndicatorOff = off;
        row.Owner().SetActive(true);
        Frame(); // the paging scroll lays the pages out on its first frame
    }

    /// Offset of the contents' left edge from the view's, in view widths (0 on page 0, -1 on page 1).
    float Offset() const { return (scroll->ContentBounds().Min.x - view->GetRect().Min.x) / VIEW_WIDTH; }
    void Settle(int frames = 150)
    {
        for (int i = 0; i < frames; ++i)
            Frame();
    }
    /// Drags by dx pixels in `steps` frames, rests for `restFrames` frames, releases.
    /// Starts on the side the swipe leaves from, so long swipes stay on the screen. The view follows
    /// from the first move, so that step is not part of the distance the contents travel.
    void Drag(float dx, int steps, int restFrames)
    {
        const Vec2 start{dx < 0 ? 980.0f : 100.0f, CENTRE.y};
        Frame(TouchPhase::Began, start);
        for (int i = 1; i <= steps; ++i)
            Frame(TouchPhase::Moved, start + Vec2{dx * float(i) / float(steps), 0});
        for (int i = 0; i < restFrames; ++i)
            Frame(TouchPhase::Stationary, start + Vec2{dx, 0});
        Frame(TouchPhase::Ended, start + Vec2{dx, 0});
    }
    void GoToPage(int page)
    {
        for (int i = 0; i < page; ++i)
        {
            Drag(-300, 3, 0);
            Settle();
        }
        ASSERT_EQ(paging->CurrentPage(), page);
    }
    engine::EventConnections mConnections;
};
} // namespace

TEST(PagingScroll, LaysThePagesOutSideBySideOneViewWide)
{
    PagingWorld ui;
    EXPECT_EQ(ui.paging->GetPageCount(), 3);
    EXPECT_NEAR(ui.contents->Size().x, 3 * VIEW_WIDTH, 1e-3f);
    for (std::size_t k = 0; k < 3; ++k)
    {
        auto& page = *ui.contents->Owner().Child(k).GetComponent<RectTransform>();
        Vec2 corners[4];
        page.GetWorldCorners(corners);
        Vec2 viewCorners[4];
        ui.view->GetWorldCorners(viewCorners);
        EXPECT_NEAR(corners[0].x - viewCorners[0].x, float(k) * VIEW_WIDTH, 1e-2f) << "page " << k;
        EXPECT_NEAR(page.Size().x, VIEW_WIDTH, 1e-2f) << "page " << k;
    }
    EXPECT_EQ(ui.paging->CurrentPage(), 0);
    EXPECT_NEAR(ui.paging->NormalizedPosition(), 0, 1e-5f);
}

TEST(PagingScroll, ReleaseSnapsToAPageByDistanceOrBySwipeSpeed)
{
    struct Case
    {
        const char* name;
        int startPage;
        float dx;       // pixels; negative swipes to the left (towards the next page)
        int steps;      // frames the drag takes (fewer: faster)
        int restFrames; // the finger rests this long before it lifts
        int page;
    };
    const Case cases[] = {
        {"fast swipe left under half a page turns to the next", 0, -300, 3, 0, 1},
        {"slow drag past the middle turns the page", 0, -500, 40, 40, 1},
        {"slow drag short of the middle goes back", 0, -400, 40, 40, 0},
        {"fast swipe right on the first page stays", 0, 300, 3, 0, 0},
        {"fast swipe right goes back a page", 1, 300, 3, 0, 0},
        {"fast swipe left on the last page stays", 2, -300, 3, 0, 2},
        {"a fast long swipe turns one page, never two", 0, -700, 4, 0, 1},
        {"a fast swipe over one and a half pages keeps the page it reached", 0, -1600, 8, 0, 2},
    };
    for (const Case& c : cases)
    {
        PagingWorld ui;
        ui.GoToPage(c.startPage);
        ui.Drag(c.dx, c.steps, c.restFrames);
        EXPECT_EQ(ui.paging->CurrentPage(), c.page) << c.name;
        EXPECT_NEAR(ui.paging->SnapTargetPosition(), float(c.page) / 2, 1e-5f) << c.name;
        ui.Settle();
        EXPECT_NEAR(ui.Offset(), -float(c.page), 2e-3f) << c.name;
        EXPECT_EQ(ui.paging->PageUnderView(), c.page) << c.name;
    }
}

TEST(PagingScroll, GlideHalvesTheRemainingDistanceEveryTenthOfASecond)
{
    PagingWorld ui;
    ui.Drag(-300, 3, 0);
    ui.Frame();
    ASSERT_TRUE(ui.paging->IsSnapInProgress());
    const float before = std::fabs(ui.Offset() + 1);
    ASSERT_GT(before, 0.1f);
    for (int i = 0; i < 12; ++i) // 0.1 s of ticks
        ui.Frame();
    EXPECT_NEAR(std::fabs(ui.Offset() + 1) / before, 0.5f, 0.02f);
    // A new drag stops the glide where it is.
    ui.Frame(TouchPhase::Began, CENTRE);
    ui.Frame(TouchPhase::Moved, CENTRE + Vec2{20, 0});
    EXPECT_FALSE(ui.paging->IsSnapInProgress());
}

TEST(PagingScroll, DraggingPastTheMiddleChangesThePageAndTheDotsFollow)
{
    PagingWorld ui;
    EXPECT_EQ(ui.dotImages[0]->Sprite(), ui.on);
    EXPECT_EQ(ui.dotImages[1]->Sprite(), ui.off);

    // The drag begins with the first move past the threshold; the view follows from there.
    ui.Frame(TouchPhase::Began, CENTRE);
    ui.Frame(TouchPhase::Moved, CENTRE + Vec2{-20, 0});
    ui.Frame(TouchPhase::Moved, CENTRE + Vec2{-400, 0});
    EXPECT_EQ(ui.paging->CurrentPage(), 0);
    EXPECT_EQ(ui.pageChanges, 0);
    ui.Frame(TouchPhase::Moved, CENTRE + Vec2{-490, 0}); // past the middle while still held
    EXPECT_EQ(ui.paging->CurrentPage(), 1);
    EXPECT_EQ(ui.pageChanges, 1);
    EXPECT_EQ(ui.dotImages[0]->Sprite(), ui.off);
    EXPECT_EQ(ui.dotImages[1]->Sprite(), ui.on);
    ui.Frame(TouchPhase::Moved, CENTRE + Vec2{-540, 0}); // same page: no second notice
    EXPECT_EQ(ui.pageChanges, 1);
}

TEST(PagingScroll, SetCurrentPageNotifiesOnlyOnAChange)
{
    PagingWorld ui;
    ui.paging->SetCurrentPage(0);
    EXPECT_EQ(ui.pageChanges, 0);
    ui.paging->SetCurrentPage(2);
    ui.paging->SetCurrentPage(2);
    EXPECT_EQ(ui.pageChanges, 1);
    EXPECT_EQ(ui.dotImages[2]->Sprite(), ui.on);
}

TEST(PageIndicatorView, StopsFollowingOnceDestroyed)
{
    PagingWorld ui;
    ui.world.Destroy(&ui.dots->Owner());
    ui.Frame();
    ui.paging->SetCurrentPage(1); // would reach a destroyed view if it were still subscribed
    EXPECT_EQ(ui.pageChanges, 1);
    EXPECT_EQ(ui.paging->OnPageChanged.Count(), 1u);
}
