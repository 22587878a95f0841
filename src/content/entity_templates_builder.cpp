#include "content/entity_templates_builder.h"

#include "content/palette.h"
#include "content/runner/runner_template.h"
#include "engine/physics/trigger_shape.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "simulation/collision.h"

#include <memory>

namespace loopway
{
namespace
{
using engine::Color;
using engine::Vec2;
using engine::VectorSprite;

// Element art is unit-sized: ground kinds stand on the rim at local y = 0 and reach inward to
// y = 1; cannons and projectiles are centred on their position. The level file's scale sizes them.
std::shared_ptr<VectorSprite> Sprite() { return std::make_shared<VectorSprite>(); }

engine::StrokeStyle Stroke(float width)
{
    engine::StrokeStyle s;
    s.Width = width;
    return s;
}

engine::SceneObject& Template(engine::World& world, const char* name, std::shared_ptr<VectorSprite> sprite)
{
    engine::SceneObject& object = world.CreateTemplate(name);
    object.AddComponent<engine::SpriteRenderer>(std::move(sprite));
    return object;
}

template <typename Shape> Shape& AddTrigger(engine::SceneObject& object, Shape& shape, std::uint32_t layer)
{
    CollisionLayers::Apply(shape, layer);
    if (!object.GetComponent<Collision>())
        object.AddComponent<Collision>();
    return shape;
}

engine::SceneObject& Triangle(engine::World& world)
{
    auto art = Sprite();
    art->FillPolygon({{-0.5f, 0}, {0.5f, 0}, {0, 1}}, palette::OBSTACLE);
    art->FillPolygon({{-0.18f, 0.12f}, {0.0f, 0.12f}, {-0.05f, 0.62f}}, palette::OBSTACLE_SHINE);
    auto& object = Template(world, "Triangle", art);
    const Vec2 corners[] = {{-0.5f, 0}, {0.5f, 0}, {0, 1}};
    AddTrigger(object, object.AddComponent<engine::PolygonShape>(corners), CollisionLayers::ELEMENT);
    return object;
}

engine::SceneObject& Circle(engine::World& world)
{
    auto art = Sprite();
    art->FillCircle({0, 0.5f}, 0.5f, palette::OBSTACLE);
    art->FillCircle({-0.17f, 0.68f}, 0.14f, palette::OBSTACLE_SHINE);
    auto& object = Template(world, "Circle", art);
    AddTrigger(object, object.AddComponent<engine::CircleShape>(0.5f, Vec2{0, 0.5f}), CollisionLayers::ELEMENT);
    return object;
}

engine::SceneObject& Rectangle(engine::World& world)
{
    auto art = Sprite();
    art->FillRoundedRect({-0.5f, 0}, {0.5f, 1}, 0.12f, palette::OBSTACLE);
    art->FillRoundedRect({-0.34f, 0.55f}, {-0.14f, 0.85f}, 0.06f, palette::OBSTACLE_SHINE);
    auto& object = Template(world, "Rectangle", art);
    AddTrigger(object, object.AddComponent<engine::BoxShape>(Vec2{1, 1}, Vec2{0, 0.5f}), CollisionLayers::ELEMENT);
    return object;
}

engine::SceneObject& Cannon(engine::World& world, const char* name)
{
    // Centred, its barrel along local +y: the direction it faces and fires.
    auto art = Sprite();
    art->FillRoundedRect({-0.22f, 0.0f}, {0.22f, 0.5f}, 0.08f, palette::CANNON_BARREL);
    art->FillCircle({0, -0.1f}, 0.36f, palette::OBSTACLE);
    art->FillRing({0, -0.1f}, 0.2f, 0.27f, palette::OBSTACLE_SHINE);
    auto& object = Template(world, name, art);
    AddTrigger(object, object.AddComponent<engine::CircleShape>(0.36f, Vec2{0, -0.1f}), CollisionLayers::ELEMENT);
    AddTrigger(object, object.AddComponent<engine::BoxShape>(Vec2{0.44f, 0.5f}, Vec2{0, 0.25f}),
               CollisionLayers::ELEMENT);
    return object;
}

engine::SceneObject& Projectile(engine::World& world)
{
    auto art = Sprite();
    art->FillCircle({0, 0}, 0.5f, palette::PROJECTILE);
    art->FillCircle({-0.15f, 0.15f}, 0.16f, palette::OBSTACLE_SHINE);
    auto& object = Template(world, "Projectile", art);
    AddTrigger(object, object.AddComponent<engine::CircleShape>(0.45f), CollisionLayers::PROJECTILE);
    return object;
}

engine::SceneObject& Rebound(engine::World& world)
{
    // A spring pad: harmless, it turns the runner around.
    auto art = Sprite();
    art->FillRoundedRect({-0.5f, 0}, {0.5f, 0.22f}, 0.08f, palette::REBOUND);
    art->StrokePolyline({{-0.35f, 0.22f}, {0.35f, 0.42f}, {-0.35f, 0.62f}, {0.35f, 0.82f}}, false, Stroke(0.1f),
                        palette::REBOUND);
    art->FillRoundedRect({-0.5f, 0.82f}, {0.5f, 1.0f}, 0.08f, palette::REBOUND);
    auto& object = Template(world, "Rebound", art);
    AddTrigger(object, object.AddComponent<engine::BoxShape>(Vec2{1, 1}, Vec2{0, 0.5f}), CollisionLayers::ELEMENT);
    return object;
}

// A warning sign is a ghost of what is coming, with an exclamation mark, where it will stand.
engine::SceneObject& WarningSign(engine::World& world, const char* name, EntityType kind)
{
    auto art = Sprite();
    Color c = palette::WARNING;
    auto line = Stroke(0.08f);
    switch (kind)
    {
    case EntityType::Triangle: art->StrokePolyline({{-0.5f, 0}, {0.5f, 0}, {0, 1}}, true, line, c); break;
    case EntityType::Circle: art->StrokeCircle({0, 0.5f}, 0.46f, line, c); break;
    case EntityType::Rebound:
        art->StrokePolyline({{-0.35f, 0.12f}, {0.35f, 0.42f}, {-0.35f, 0.62f}, {0.35f, 0.88f}}, false, line, c);
        break;
    case EntityType::PerimeterCannon: art->StrokeCircle({0, -0.1f}, 0.36f, line, c); break;
    default: art->StrokeRoundedRect({-0.5f, 0}, {0.5f, 1}, 0.12f, line, c); break;
    }
    float base = kind == EntityType::PerimeterCannon ? -0.2f : 0.18f;
    art->FillRoundedRect({-0.06f, base + 0.22f}, {0.06f, base + 0.62f}, 0.05f, c);
    art->FillCircle({0, base + 0.08f}, 0.065f, c);
    auto& object = Template(world, name, art);
    // Its trigger covers the element's footprint, so an element never appears on top of the runner.
    if (kind == EntityType::PerimeterCannon)
        AddTrigger(object, object.AddComponent<engine::CircleShape>(0.4f), CollisionLayers::WARNING_SIGN);
    else
        AddTrigger(object, object.AddComponent<engine::BoxShape>(Vec2{1, 1}, Vec2{0, 0.5f}),
                   CollisionLayers::WARNING_SIGN);
    return object;
}
} // namespace

EntityTemplates BuildEntityTemplates(engine::World& world)
{
    EntityTemplates t;
    t.Player = &BuildRunnerTemplate(world);
    auto& runnerBox = t.Player->AddComponent<engine::BoxShape>(Vec2{0.36f, 0.9f}, Vec2{0, 0.45f});
    AddTrigger(*t.Player, runnerBox, CollisionLayers::RUNNER);

    t.Entities[size_t(EntityType::Triangle)] = &Triangle(world);
    t.Entities[size_t(EntityType::Circle)] = &Circle(world);
    t.Entities[size_t(EntityType::Rectangle)] = &Rectangle(world);
    t.Entities[size_t(EntityType::Cannon)] = &Cannon(world, "Cannon");
    t.Entities[size_t(EntityType::Projectile)] = &Projectile(world);
    t.Entities[size_t(EntityType::PerimeterCannon)] = &Cannon(world, "PerimeterCannon");
    t.Entities[size_t(EntityType::Rebound)] = &Rebound(world);

    t.WarningSigns[size_t(EntityType::Triangle)] = &WarningSign(world, "TriangleSign", EntityType::Triangle);
    t.WarningSigns[size_t(EntityType::Circle)] = &WarningSign(world, "CircleSign", EntityType::Circle);
    t.WarningSigns[size_t(EntityType::Rectangle)] = &WarningSign(world, "RectangleSign", EntityType::Rectangle);
    t.WarningSigns[size_t(EntityType::Projectile)] = &WarningSign(world, "ProjectileSign", EntityType::Projectile);
    t.WarningSigns[size_t(EntityType::PerimeterCannon)] =
        &WarningSign(world, "PerimeterCannonSign", EntityType::PerimeterCannon);
    t.WarningSigns[size_t(EntityType::Rebound)] = &WarningSign(world, "ReboundSign", EntityType::Rebound);
    return t;
}
} // namespace loopway
