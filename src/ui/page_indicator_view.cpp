/*
 * Redraws the dots from the paging scroll's current page, once on awaking and then at each page
 * change.
 */
#include "ui/page_indicator_view.h"

#include "engine/scene/scene_object.h"
#include "engine/ui/image.h"
#include "ui/paging_scroll.h"

namespace loopway
{
// The subscription is not copied, so a clone's destructor cannot remove the original's listener.
PageIndicatorView::PageIndicatorView(const PageIndicatorView& other)
    : Cloneable(other), mPagingScroll(other.mPagingScroll), mIndicatorOn(other.mIndicatorOn),
      mIndicatorOff(other.mIndicatorOff)
{
}

PageIndicatorView::~PageIndicatorView()
{
    Unsubscribe();
}

void PageIndicatorView::References(engine::ReferenceVisitor& refs)
{
    refs(mPagingScroll, mSubscribed);
}

void PageIndicatorView::Awake()
{
    Refresh();
    if (mPagingScroll)
    {
        // Remembers the object subscribed to, because the public mPagingScroll may be reassigned
        // before Unsubscribe runs.
        mSubscribed = mPagingScroll;
        mPageHandle = mPagingScroll->OnPageChanged.Add([this] { Refresh(); });
    }
}

void PageIndicatorView::OnDestroy()
{
    Unsubscribe();
}

void PageIndicatorView::Unsubscribe()
{
    if (mSubscribed)
        mSubscribed->OnPageChanged.Remove(mPageHandle);
    mSubscribed = nullptr;
}

void PageIndicatorView::Refresh()
{
    // Without a paging scroll the first dot is lit. Children lacking an Image still count towards
    // k.
    const int current = mPagingScroll ? mPagingScroll->CurrentPage() : 0;
    for (std::size_t k = 0; k < Owner().ChildCount(); ++k)
        if (auto* image = Owner().Child(k).GetComponent<engine::Image>())
            image->SetSprite(int(k) == current ? mIndicatorOn : mIndicatorOff);
}
} // namespace loopway
