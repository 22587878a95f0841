#include "ui/narrative_view.h"

#include "ecs/scene.h"
#include "engine/core/assert.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/game_run.h"
#include "game/narrative.h"

namespace loopway
{
NarrativeView::NarrativeView(const NarrativeView& other)
    : Cloneable(other), mNarrativeIcons(other.mNarrativeIcons), mIcon(other.mIcon), mText(other.mText),
      mSubtext(other.mSubtext), mBubbleParticles(other.mBubbleParticles)
{
}

void NarrativeView::References(engine::ReferenceVisitor& refs)
{
    refs(mIcon, mText, mSubtext, mBubbleParticles, mGameRunController);
}

void NarrativeView::Awake()
{
    Owner().SetActive(false);
}

void NarrativeView::OnDestroy()
{
    mSubscriptions.Clear();
    mNarrative = nullptr;
    mGameRunController = nullptr;
}

void NarrativeView::Init(Scene& scene)
{
    LOOPWAY_ASSERT(mNarrative == nullptr, "NarrativeView::Init called twice");
    mNarrative = &scene.GetObject<Narrative>();
    mGameRunController = &scene.GetObject<GameRun>();
    mSubscriptions += mNarrative->OnNarrativeChanged.Add([this] { OnTextChanged(); });
    mSubscriptions += mGameRunController->OnLevelStarted.Add([this](LevelMode, ChallengeType) { Hide(); });
    mSubscriptions += mGameRunController->OnGameCancelled.Add([this] { Hide(); });
    mSubscriptions += mGameRunController->OnGameOver.Add([this] { Hide(); });
}

void NarrativeView::OnTextChanged()
{
    Owner().SetActive(true);
    const NarrativeIcon icon = mNarrative->Icon();
    if (mBubbleParticles)
        mBubbleParticles->SetActive(icon == NarrativeIcon::Next);
    if (mIcon)
    {
        mIcon->SetEnabled(icon != NarrativeIcon::None);
        // An icon without a sprite keeps the image it had; the text still shows.
        const std::size_t index = std::size_t(icon);
        if (mNarrativeIcons && index < mNarrativeIcons->Sprites.size())
            mIcon->SetSprite(mNarrativeIcons->Sprites[index]);
    }
    if (mText)
        mText->SetText(mNarrative->Text());
    if (mSubtext)
        mSubtext->SetText(mNarrative->Subtext());
}

void NarrativeView::Hide()
{
    Owner().SetActive(false);
    if (mBubbleParticles)
        mBubbleParticles->SetActive(false);
}
} // namespace loopway
