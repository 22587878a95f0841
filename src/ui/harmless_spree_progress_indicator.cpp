#include "ui/harmless_spree_progress_indicator.h"

#include "engine/scene/scene_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "progression/mission_holder.h"

#include <algorithm>

namespace loopway
{
namespace
{
void SetShown(engine::Component* component, bool shown)
{
    if (component)
        component->Owner().SetActive(shown);
}
} // namespace

void HarmlessSpreeProgressIndicator::References(engine::ReferenceVisitor& refs)
{
    refs(mStickmanImages, mCircleImages, mLabels);
}

void HarmlessSpreeProgressIndicator::OnEnable()
{
    const MissionHolder* holder = MissionHolder::TryInstance();
    Show(holder ? holder->GetMission(MissionId::HarmlessSpree).GetCurrentProgress() : 0);
}

void HarmlessSpreeProgressIndicator::Show(int progress)
{
    const int c = std::min(std::max(progress, 0), MAX_PROGRESS);
    for (int i = 0; i < MAX_PROGRESS; ++i)
    {
        const auto slot = std::size_t(i);
        SetShown(mStickmanImages[slot], i < c);
        SetShown(mLabels[slot], i >= c);
        SetShown(mCircleImages[slot], i >= c);
        if (mCircleImages[slot])
            mCircleImages[slot]->SetColor(i <= c ? ACTIVE_COLOR : INACTIVE_COLOR);
    }
}
} // namespace loopway
