#include "simulation/projectile_spawner_system.h"

#include "audio/audio_clips.h"
#include "audio/audio_player.h"
#include "ecs/scene.h"
#include "engine/core/time.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "geometry/level_shape.h"
#include "simulation/entity_definition.h"
#include "simulation/facing_component.h"
#include "simulation/factory.h"
#include "simulation/position_component.h"
#include "simulation/projectile_spawner_component.h"

namespace loopway
{
namespace
{
// Vertical half-extent of the sprite on the object itself (not its children); 0 without one.
float RootSpriteHalfHeight(const engine::SceneObject* object)
{
    if (!object)
        return 0.0f;
    const auto* sprite = object->GetComponent<engine::SpriteRenderer>();
    return sprite ? sprite->Extents().y : 0.0f;
}
} // namespace

ProjectileSpawnerSystem::ProjectileSpawnerSystem(Scene& scene)
    : mFactory(scene.GetObject<Factory>()), mLevelShape(scene.GetObject<LevelShape>()),
      mProjectileSpawnerComponent(scene.GetComponent<ProjectileSpawnerComponent>()),
      mPositionComponent(scene.GetComponent<PositionComponent>()),
      mFacingComponent(scene.GetComponent<FacingComponent>())
{
}

float ProjectileSpawnerSystem::GetProjectileHalfheight() const
{
    return 0.5f * RootSpriteHalfHeight(mFactory.Templates().Entities[std::size_t(EntityType::Projectile)]);
}

void ProjectileSpawnerSystem::RunFrame()
{
    const float dt = engine::Time::DeltaTime();
    for (ProjectileSpawnerComponent::Index i{0}; i < mProjectileSpawnerComponent.GetComponentCount(); ++i)
    {
        mProjectileSpawnerComponent.mTimeSinceLastSpawn[i] += dt;
        if (mProjectileSpawnerComponent.mTimeSinceLastSpawn[i] <
            mProjectileSpawnerComponent.mSpawnInterval[i])
            continue;
        // The excess is dropped: the rhythm restarts from this shot.
        mProjectileSpawnerComponent.mTimeSinceLastSpawn[i] = 0.0f;

        const Entity cannon = mProjectileSpawnerComponent.GetOwner(i);
        const PositionComponent::Index p = mPositionComponent.GetComponentIndex(cannon);
        const engine::Vec2 position = mPositionComponent.mPositions[p];
        const engine::Transform* transform = mPositionComponent.GetTransform(p);
        const float sy = transform ? transform->LocalScale().y : 1.0f;
        const float ey = RootSpriteHalfHeight(transform ? &transform->Owner() : nullptr);
        const Facing facing = mFacingComponent.mFacings[mFacingComponent.GetComponentIndex(cannon)];

        // The muzzle: half the cannon's height from its centre, in the direction it faces.
        const bool outwards = facing == Facing::OUTWARDS;
        const float muzzle = outwards ? position.y + sy * ey : position.y - sy * ey;
        const float R = mLevelShape.Radius();
        const float h = GetProjectileHalfheight();
        const float py = mProjectileSpawnerComponent.mProjectileScale[i].y;
        const float v = mProjectileSpawnerComponent.mProjectileVelocity[i];
        // A shot that does not move would never reach the rim (and its lifetime divides by v): a
        // cannon whose file gives no projectile velocity stands silent.
        if (!(v > 0.0f))
            continue;
        // Outwards it lives until it nears the rim; inwards it crosses the centre to the opposite rim.
        const float lifetime = outwards ? (R - muzzle - h * py) / v : (R + muzzle - h * py) / v;

        EntityDefinition projectile{};
        projectile.entityType = EntityType::Projectile;
        projectile.scale = mProjectileSpawnerComponent.mProjectileScale[i];
        projectile.velocity = v;
        projectile.entityLifetime = lifetime;
        projectile.indicatorBlinkIntervals = {0.0f, 0.0f};
        projectile.projectileScale = {0.0f, 0.0f};
        const Entity shot = mFactory.CreateEntity(projectile, engine::Vec2{position.x, muzzle});
        if (!shot.IsValid())
            return;
        mFacingComponent.mFacings[mFacingComponent.GetComponentIndex(shot)] = facing;
        if (AudioPlayer* audio = AudioPlayer::Instance(); audio && AudioClips::Instance)
            audio->PlaySound(AudioClips::Instance->CannonShot);
    }
}
} // namespace loopway
