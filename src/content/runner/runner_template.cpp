#include "content/runner/runner_template.h"

#include "content/runner/runner_animations.h"
#include "content/runner/runner_rig.h"
#include "engine/anim/animator.h"
#include "engine/anim/particle_emitter.h"
#include "engine/anim/trail.h"
#include "engine/anim/trail_renderer.h"
#include "engine/scene/world.h"
#include "ui/presentation/animation_event_relays.h"

namespace loopway::runner
{
engine::SceneObject& BuildRunnerTemplate(engine::World& world, float figureScale)
{
    engine::SceneObject& root = world.CreateTemplate("Runner");
    BuildRunnerRig(world, root);
    // The rig's top bones carry the scale (the animator keeps it as their rest scale), so the clips
    // pose a larger figure about the same feet.
    for (std::size_t i = 0; i < root.ChildCount(); ++i)
    {
        engine::Transform& bone = root.Child(i).GetTransform();
        const engine::Vec3 p = bone.LocalPosition();
        bone.SetLocalPosition({p.x * figureScale, p.y * figureScale, p.z});
        bone.SetLocalScale(bone.LocalScale() * figureScale);
    }
    root.AddComponent<engine::Animator>(RunnerAnimatorController());
    root.AddComponent<AnimationCompletionNotifier>();

    // Dust: soft puffs kicked up behind the feet, left where they were kicked (world space). They
    // start a little above the ground and rise, so they stay on the track's side of the rim.
    engine::SceneObject& dust = world.CreateObject(DUST_CHILD, &root);
    dust.GetTransform().SetLocalPosition({-0.08f * figureScale, 0.12f * figureScale, 0});
    dust.GetTransform().SetLocalScale({figureScale, figureScale});
    dust.GetTransform().SetLocalRotation(55); // local +y points up and back
    engine::ParticleSettings puffs;
    puffs.MaxParticles = 40;
    puffs.Rate = 24;
    puffs.LifetimeMin = 0.3f;
    puffs.LifetimeMax = 0.55f;
    puffs.SpeedMin = 0.25f;
    puffs.SpeedMax = 0.6f;
    puffs.SizeMin = 0.08f;
    puffs.SizeMax = 0.14f;
    puffs.EndSizeScale = 1.8f;
    puffs.ColorMin = {0.62f, 0.58f, 0.52f, 0.45f};
    puffs.ColorMax = {0.78f, 0.74f, 0.68f, 0.6f};
    puffs.EndAlpha = 0;
    puffs.SpreadDegrees = 30;
    puffs.ShapeRadius = 0.03f;
    puffs.Drag = 2.5f;
    puffs.Space = engine::SimulationSpace::World;
    auto& emitter = dust.AddComponent<engine::ParticleEmitter>(puffs);
    emitter.SetSortingOrder(-3);

    // Trail: a faint streak behind the hips, off until Trail turns it on after the first frame.
    engine::SceneObject& body = *root.FindChild("Body");
    engine::TrailSettings streak;
    streak.Lifetime = 0.16f;
    streak.StartWidth = 0.22f;
    streak.EndWidth = 0.02f;
    streak.StartAlpha = 0.22f;
    streak.EndAlpha = 0;
    auto& trail = body.AddComponent<engine::TrailRenderer>(streak);
    trail.SetColor(INK);
    trail.SetSortingOrder(-4);
    trail.SetEnabled(false);
    body.AddComponent<engine::Trail>();
    return root;
}
} // namespace loopway::runner
