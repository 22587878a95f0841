#pragma once
// LevelTransition: the finished circle morphs into the next level's circle while a level-up label rises
// and fades. Two concurrent timed sequences on this behaviour; every step waits for the end of the
// frame and radii change by one plane unit per second.
//
// Larger next circle: the old drawing (the aux quad) grows to the new radius, then the next level is
// drawn into the other offscreen texture and the old drawing shrinks away over it. Smaller or equal:
// the next level is drawn at once and the old drawing shrinks away over it.

#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/sequence.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/behaviour.h"

#include <functional>

namespace loopway
{
class Scene;
class LevelColors;
class LevelShape;
class LevelProgress;
class LevelView;
class OffscreenTextureManager;

/// The level-up text label of the in-run interface, as the transition drives it.
class LevelUpLabel
{
  public:
    virtual ~LevelUpLabel() = default;
    virtual void SetColor(engine::Color color) = 0;
    /// Local position (interface units); the transition moves y only.
    virtual engine::Vec3 LocalPosition() const = 0;
    virtual void SetLocalPosition(engine::Vec3 position) = 0;
    virtual void SetActive(bool active) = 0;
};

/// A label that is a scene object (position, activation) with its colour set through a callback.
class SceneObjectLevelUpLabel final : public LevelUpLabel
{
  public:
    SceneObjectLevelUpLabel(engine::SceneObject& object, std::function<void(engine::Color)> setColor)
        : mObject(object), mSetColor(std::move(setColor))
    {
    }
    void SetColor(engine::Color color) override
    {
        if (mSetColor)
            mSetColor(color);
    }
    engine::Vec3 LocalPosition() const override;
    void SetLocalPosition(engine::Vec3 position) override;
    void SetActive(bool active) override;
    engine::SceneObject& Object() const { return mObject; }

  private:
    engine::SceneObject& mObject;
    std::function<void(engine::Color)> mSetColor;
};

class LevelTransition : public engine::Cloneable<LevelTransition, engine::Behaviour>
{
  public:
    /// Rise speed of the level-up label, interface units per second.
    static constexpr float LEVEL_UP_RISE_SPEED = 180.0f;

    // --- Editor-set (must outlive this behaviour) ---------------------------------------------
    LevelView* mLevelView = nullptr;
    OffscreenTextureManager* mOffscreenTextureManager = nullptr;
    /// Second on-screen quad with its own material: the old drawing; scale (0, 0) when idle.
    engine::MeshRenderer* mLevelMeshRendererAux = nullptr;
    /// Optional child of the aux quad with a vertex-colour material: the old drawing's core.
    engine::MeshRenderer* mLevelMeshRendererAuxCore = nullptr;
    /// May be null (no label is animated).
    LevelUpLabel* mLevelUp = nullptr;
    /// The profile's current level index (the level just won).
    std::function<int()> mCurrentLevel;
    /// Plays a random clip of the level-up sounds; may be empty.
    std::function<void()> mPlayLevelUpSound;

    LevelTransition() = default;
    /// A clone copies the editor-set references; it starts idle and uninitialised.
    LevelTransition(const LevelTransition& other);

    /// Fetches the scene's LevelColors, LevelShape and LevelProgress.
    void Init(Scene& scene);
    /// Starts the shape transition and the level-up animation and plays the level-up sound. Needs a
    /// next level (current level < level count − 1). A transition already running is stopped first.
    void RunTransition(Scene& scene);
    /// Stops both sequences at once, resumes the view's shape tracking, hides the aux quad and makes the
    /// label transparent. OnTransitionComplete is not raised.
    void StopTransition();
    /// True from RunTransition until the shape transition ends or is stopped.
    bool IsRunning() const { return IsSequenceRunning(mShapeSequence); }

    /// Raised once when the shape transition ends (the label may still be fading), in subscription
    /// order; listeners may unsubscribe, or call StopTransition, during the raise.
    engine::Event<> OnTransitionComplete;

    void References(engine::ReferenceVisitor& refs);

  private:
    struct NextLevel
    {
        float radius;
        engine::Color color1, color2, shadowColor;
    };
    engine::Sequence RunLevelShapeTransition();
    engine::Sequence RunLargerTransition(float current, float next, NextLevel nextLevel);
    engine::Sequence RunSmallerTransition(float current, float next, NextLevel nextLevel);
    engine::Sequence RunLevelUpAnimation();
    void SwitchToNextLevel(const NextLevel& nextLevel);
    void SetAuxScale(float scale);

    LevelColors* mLevelColors = nullptr;
    LevelShape* mLevelShape = nullptr;
    LevelProgress* mLevelProgress = nullptr;
    engine::SequenceHandle mShapeSequence;
    engine::SequenceHandle mLevelUpSequence;
};
} // namespace loopway
