#pragma once
// PageIndicatorView: the row of dots under a paging scroll view, one child image per page; the dot of
// the current page shows mIndicatorOn, the others mIndicatorOff. Follows the paging scroll from the
// moment it awakes until it is destroyed.

#include "engine/core/event.h"
#include "engine/render/vector_sprite.h"
#include "engine/scene/behaviour.h"

namespace loopway
{
class PagingScroll;

class PageIndicatorView final : public engine::Cloneable<PageIndicatorView, engine::Behaviour>
{
  public:
    // --- Editor-set ------------------------------------------------------------------------------
    PagingScroll* mPagingScroll = nullptr;
    engine::VectorSpritePtr mIndicatorOn;
    engine::VectorSpritePtr mIndicatorOff;

    PageIndicatorView() = default;
    /// A clone keeps the references and subscribes when it awakes.
    PageIndicatorView(const PageIndicatorView& other);
    ~PageIndicatorView() override;

    /// Child image k shows the "on" picture exactly when k is the current page.
    void Refresh();

    void Awake() override;
    void OnDestroy() override;
    void References(engine::ReferenceVisitor& refs);

  private:
    void Unsubscribe();
    PagingScroll* mSubscribed = nullptr;
    engine::EventHandle mPageHandle;
};
} // namespace loopway
