/*
 * Turns drag events into a current page and a glide. During a drag the page under the view becomes
 * current, while times and the last movement are recorded; the release measures the swipe from
 * them, picks the final page and sets a target that Update approaches frame by frame. The page
 * arithmetic relies on the equal page widths that Start lays out.
 */
#include "ui/paging_scroll.h"

#include "engine/core/time.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>

namespace loopway
{
void PagingScroll::Awake()
{
    mScrollRect = Owner().GetComponent<engine::ScrollRect>();
    mContents = mScrollRect ? mScrollRect->Content() : nullptr;
}

void PagingScroll::Start()
{
    LayOutPages();
}

int PagingScroll::GetPageCount() const
{
    return mContents ? int(mContents->Owner().ChildCount()) : 0;
}

void PagingScroll::SetCurrentPage(int page)
{
    if (page == mCurrentPage)
        return;
    // Stored before the event is raised, so listeners that read CurrentPage get the new page.
    mCurrentPage = page;
    OnPageChanged.Raise();
}

void PagingScroll::LayOutPages()
{
    if (!mScrollRect || !mContents || !mScrollRect->Viewport())
        return;
    const int n = GetPageCount();
    if (n == 0)
        return;
    const float viewWidth = mScrollRect->Viewport()->GetRect().Size().x;
    // Contents: anchored at the view's left edge, n views wide (vertical anchors kept).
    mContents->SetAnchors({0, mContents->AnchorMin().y}, {0, mContents->AnchorMax().y});
    mContents->SetSizeDelta({viewWidth * float(n), mContents->SizeDelta().y});
    for (int k = 0; k < n; ++k)
    {
        auto* page = mContents->Owner().Child(std::size_t(k)).GetComponent<engine::RectTransform>();
        if (!page)
            continue;
        // Of 4 pages, page 1 spans 0.25 to 0.5 of the contents. The zero width delta and offset
        // below make the page fill exactly that span.
        page->SetAnchors({float(k) / float(n), page->AnchorMin().y},
                         {float(k + 1) / float(n), page->AnchorMax().y});
        page->SetSizeDelta({0, page->SizeDelta().y});
        page->SetAnchoredPosition({0, page->AnchoredPosition().y});
    }
}

float PagingScroll::NormalizedPosition() const
{
    if (!mScrollRect || !mContents || !mScrollRect->Viewport())
        return 0;
    const float width = mContents->GetRect().Size().x;
    // The negated comparison also catches a NaN width.
    if (!(width > 0))
        return 0;
    const float contentsLeft = mScrollRect->ContentBounds().Min.x;
    const float viewLeft = mScrollRect->Viewport()->GetRect().Min.x;
    return -(contentsLeft - viewLeft) / width;
}

int PagingScroll::PageUnderView() const
{
    const int n = GetPageCount();
    if (n <= 1)
        return 0;
    // Counts half pages. With 4 pages, position 0.4 gives 3.2, cut to 3, and (3 + 1) / 2 is page
    // 2; position 0.3 gives 2.4, cut to 2, and 3 / 2 is page 1. The clamp covers dragging past
    // either end.
    const int s = int(NormalizedPosition() * float(n) * 2); // truncated towards zero
    return std::clamp((s + 1) / 2, 0, n - 1);
}

void PagingScroll::OnBeginDrag(const engine::PointerEvent&)
{
    // Otherwise Update would keep pulling the contents away from the finger.
    mIsSnapInProgress = false;
    mDragStartPage = mCurrentPage;
    mLastDragDeltaX = 0;
    mLastTouchEventTimeStamp = mPreviousTouchEventTimeStamp = engine::Time::TimeSinceStartup();
}

void PagingScroll::OnDrag(const engine::PointerEvent& event)
{
    SetCurrentPage(PageUnderView());
    mLastDragDeltaX = event.Delta.x;
    mPreviousTouchEventTimeStamp = mLastTouchEventTimeStamp;
    mLastTouchEventTimeStamp = engine::Time::TimeSinceStartup();
}

void PagingScroll::OnEndDrag(const engine::PointerEvent& event)
{
    mIsSnapInProgress = true;
    // The scroll view's own movement would compete with the glide.
    if (mScrollRect)
        mScrollRect->StopMovement();
    const int n = GetPageCount();
    int page = PageUnderView();

    // The swipe's speed: the release's own movement if the finger still moved, else the last drag
    // movement over the time since the drag event before it (a finger that rested reads as slow).
    const double now = engine::Time::TimeSinceStartup();
    float movement = event.Delta.x;
    double elapsed = now - mLastTouchEventTimeStamp;
    if (movement == 0)
    {
        movement = mLastDragDeltaX;
        elapsed = now - mPreviousTouchEventTimeStamp;
    }
    const float dpi = event.Dpi > 0 ? event.Dpi : 160;
    // At 160 dpi, -16 pixels in 0.1 seconds is -1 inch per second: a fling to the next page.
    const float speed = elapsed > 0 ? float(movement / dpi / elapsed) : 0;

    // A fling turns one page from where the drag began; a drag that already went further keeps its page.
    if (speed < -FLING_THRESHOLD)
        page = std::max(page, std::min(mDragStartPage + 1, n - 1));
    else if (speed > FLING_THRESHOLD)
        page = std::min(page, std::max(mDragStartPage - 1, 0));
    // The inner max keeps the range valid when there are no pages.
    page = std::clamp(page, 0, std::max(0, n - 1));
    // The first page is at 0 and the last at 1, so page 1 of 4 is at 1/3.
    mSnapTargetPosition = n > 1 ? float(page) / float(n - 1) : 0;
    SetCurrentPage(page);
}

void PagingScroll::Update()
{
    if (!mIsSnapInProgress || !mScrollRect)
        return;
    const float current = mScrollRect->HorizontalNormalizedPosition();
    // Exponential in the frame time, so two frames of 0.05 seconds leave the same distance as one
    // of 0.1.
    const float keep = std::exp2(-10 * engine::Time::DeltaTime());
    mScrollRect->SetHorizontalNormalizedPosition(mSnapTargetPosition +
                                                 (current - mSnapTargetPosition) * keep);
}

void PagingScroll::References(engine::ReferenceVisitor& refs)
{
    refs(mScrollRect, mContents);
}
} // namespace loopway
