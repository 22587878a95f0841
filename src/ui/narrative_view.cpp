/*
 * Connects the bubble to two scene objects: a change in Narrative fills and shows it, and three
 * GameRun events hide it. Init has to run first, and the four handles it stores let Unsubscribe
 * detach the callbacks, which capture this view's address. Showing and hiding switch the owning
 * object's active state, so a hidden bubble stays subscribed and can show itself again.
 */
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
// The Narrative and GameRun pointers and the handles are not copied, so a clone cannot remove the
// original's listeners and needs its own Init.
NarrativeView::NarrativeView(const NarrativeView& other)
    : Cloneable(other), mNarrativeIcons(other.mNarrativeIcons), mIcon(other.mIcon), mText(other.mText),
      mSubtext(other.mSubtext), mBubbleParticles(other.mBubbleParticles)
{
}

NarrativeView::~NarrativeView()
{
    Unsubscribe();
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
    Unsubscribe();
}

void NarrativeView::Init(Scene& scene)
{
    LOOPWAY_ASSERT(mNarrative == nullptr, "NarrativeView::Init called twice");
    mNarrative = &scene.GetObject<Narrative>();
    mGameRunController = &scene.GetObject<GameRun>();
    mChangedHandle = mNarrative->OnNarrativeChanged.Add([this] { OnTextChanged(); });
    mStartedHandle = mGameRunController->OnLevelStarted.Add([this](LevelMode, ChallengeType) { Hide(); });
    mCancelledHandle = mGameRunController->OnGameCancelled.Add([this] { Hide(); });
    mGameOverHandle = mGameRunController->OnGameOver.Add([this] { Hide(); });
}

// Runs from both OnDestroy and the destructor; nulling the pointers at the end makes the second
// call do nothing.
void NarrativeView::Unsubscribe()
{
    if (mNarrative)
        mNarrative->OnNarrativeChanged.Remove(mChangedHandle);
    if (mGameRunController)
    {
        mGameRunController->OnLevelStarted.Remove(mStartedHandle);
        mGameRunController->OnGameCancelled.Remove(mCancelledHandle);
        mGameRunController->OnGameOver.Remove(mGameOverHandle);
    }
    mNarrative = nullptr;
    mGameRunController = nullptr;
}

void NarrativeView::OnTextChanged()
{
    Owner().SetActive(true);
    const NarrativeIcon icon = mNarrative->Icon();
    // Decided anew at each change, so going from Next to another icon also switches the particles
    // off.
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
