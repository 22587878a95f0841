#pragma once
// PagingScroll: a horizontal scroll view whose contents hold one child per page, each as wide as the
// view. On release the view glides to a whole page: the page nearest the view, or, after a quick
// swipe, the neighbouring page in the swipe's direction even when the drag covered less than half a
// page.
//
// Sits on the ScrollRect's object, so it hears the same drag events (after the scroll view, which
// was attached first). On its first frame it lays the pages out side by side. The glide halves the
// remaining distance every tenth of a second and lasts until the next drag begins.

#include "engine/core/event.h"
#include "engine/scene/behaviour.h"
#include "engine/ui/event_system.h"

namespace loopway
{
namespace engine
{
class RectTransform;
class ScrollRect;
} // namespace engine

class PagingScroll final : public engine::Cloneable<PagingScroll, engine::Behaviour>,
                           public engine::DragHandler
{
  public:
    /// Swipe speed, in inches per second, above which a release turns the page.
    static constexpr float FLING_THRESHOLD = 0.3f;

    /// Raised by SetCurrentPage when the page changes, with no arguments.
    engine::Event<> OnPageChanged;

    PagingScroll() = default;
    /// A clone gets no listeners; it takes its own scroll view when it awakes.
    PagingScroll(const PagingScroll& other) : Cloneable(other) {}

    int CurrentPage() const { return mCurrentPage; }
    /// Raises OnPageChanged when the value changes.
    void SetCurrentPage(int page);
    /// Children of the contents.
    int GetPageCount() const;
    /// How far the contents are scrolled, as a share of their width (0 at the first page).
    float NormalizedPosition() const;
    /// The page nearest the view (halves round up), within the pages.
    int PageUnderView() const;
    bool IsSnapInProgress() const { return mIsSnapInProgress; }
    /// The scroll view's horizontal normalised position the glide heads for.
    float SnapTargetPosition() const { return mSnapTargetPosition; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnBeginDrag(const engine::PointerEvent& event) override;
    void OnDrag(const engine::PointerEvent& event) override;
    void OnEndDrag(const engine::PointerEvent& event) override;

    void References(engine::ReferenceVisitor& refs);

  private:
    void LayOutPages();

    engine::ScrollRect* mScrollRect = nullptr;
    engine::RectTransform* mContents = nullptr;
    int mCurrentPage = 0;
    float mSnapTargetPosition = 0;
    bool mIsSnapInProgress = false;
    double mLastTouchEventTimeStamp = 0;     // the latest drag event
    double mPreviousTouchEventTimeStamp = 0; // the one before it
    float mLastDragDeltaX = 0;               // pixels the pointer moved in the latest drag event
    int mDragStartPage = 0;
};
} // namespace loopway
