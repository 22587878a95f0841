#pragma once
// NarrativeView: the speech bubble over the track that shows the Narrative. Hidden on creation;
// shown whenever the narrative changes; hidden again at the next level start, cancellation or game
// over.

#include "engine/core/event.h"
#include "engine/render/vector_sprite.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/component.h"

#include <vector>

namespace loopway
{
namespace engine
{
class Image;
class SceneObject;
class Text;
} // namespace engine
class Scene;
class Narrative;
class GameRun;

/// The icon sprites, indexed by NarrativeIcon (an asset record).
struct NarrativeIcons
{
    std::vector<engine::VectorSpritePtr> Sprites;
};

class NarrativeView final : public engine::Cloneable<NarrativeView, engine::Behaviour>
{
  public:
    // --- Editor-set (objects in this view's tree; icons must outlive it) ----------------------------
    const NarrativeIcons* mNarrativeIcons = nullptr;
    engine::Image* mIcon = nullptr;
    engine::Text* mText = nullptr;
    engine::Text* mSubtext = nullptr;
    /// Particles around the bubble, shown with the Next icon only. May be null.
    engine::SceneObject* mBubbleParticles = nullptr;

    NarrativeView() = default;
    /// A clone keeps the editor-set references (remapped into its tree) and has no listeners.
    NarrativeView(const NarrativeView& other);
    ~NarrativeView() override;

    /// Takes Narrative and GameRun from the scene and subscribes to them.
    void Init(Scene& scene);
    /// Shows the narrative's icon, text and subtext.
    void OnTextChanged();
    /// Deactivates the bubble and its particles.
    void Hide();

    void Awake() override;
    void OnDestroy() override;
    void References(engine::ReferenceVisitor& refs);

  private:
    void Unsubscribe();

    Narrative* mNarrative = nullptr;
    GameRun* mGameRunController = nullptr;
    engine::EventHandle mChangedHandle, mStartedHandle, mCancelledHandle, mGameOverHandle;
};
} // namespace loopway
