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
std::shared_ptr<VectorSprite> Sprite()
{
    return std::make_shared<VectorSprite>();
}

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
    // A spike: dark body, a lit left face and a bright tip so it reads as sharp at any size.
    auto art = Sprite();
    art->FillPolygon({{-0.5f, 0}, {0.5f, 0}, {0, 1}}, palette::OBSTACLE);
    art->FillPolygon({{-0.5f, 0}, {-0.1f, 0}, {0, 1}}, palette::OBSTACLE_SHADE);
    art->FillPolygon({{-0.3f, 0.1f}, {-0.16f, 0.1f}, {-0.04f, 0.72f}}, palette::OBSTACLE_SHINE);
    art->FillPolygon({{-0.06f, 0.82f}, {0.06f, 0.82f}, {0, 1}}, palette::OBSTACLE_EDGE);
    auto& object = Template(world, "Triangle", art);
    const Vec2 corners[] = {{-0.5f, 0}, {0.5f, 0}, {0, 1}};
    AddTrigger(object, object.AddComponent<engine::PolygonShape>(corners), CollisionLayers::ELEMENT);
    return object;
}

engine::SceneObject& Circle(engine::World& world)
{
    // A bouncing ball: a rim, a shaded lower half and a highlight.
    auto art = Sprite();
    art->FillCircle({0, 0.5f}, 0.5f, palette::OBSTACLE);
    art->FillRing({0, 0.5f}, 0.4f, 0.5f, palette::OBSTACLE_SHADE);
    art->FillRing({0, 0.5f}, 0.18f, 0.24f, palette::OBSTACLE_EDGE);
    art->FillCircle({-0.17f, 0.7f}, 0.12f, palette::OBSTACLE_SHINE);
    auto& object = Template(world, "Circle", art);
    AddTrigger(object, object.AddComponent<engine::CircleShape>(0.5f, Vec2{0, 0.5f}),
               CollisionLayers::ELEMENT);
    return object;
}

engine::SceneObject& Rectangle(engine::World& world)
{
    // A heavy block: bevelled, with rivets in its corners.
    auto art = Sprite();
    art->FillRoundedRect({-0.5f, 0}, {0.5f, 1}, 0.1f, palette::OBSTACLE);
    art->StrokeRoundedRect({-0.42f, 0.08f}, {0.42f, 0.92f}, 0.06f, Stroke(0.05f), palette::OBSTACLE_SHADE);
    art->FillRoundedRect({-0.34f, 0.55f}, {-0.14f, 0.84f}, 0.05f, palette::OBSTACLE_SHINE);
    for (Vec2 rivet : {Vec2{-0.3f, 0.2f}, Vec2{0.3f, 0.2f}, Vec2{0.3f, 0.8f}})
        art->FillCircle(rivet, 0.045f, palette::OBSTACLE_EDGE);
    auto& object = Template(world, "Rectangle", art);
    AddTrigger(object, object.AddComponent<engine::BoxShape>(Vec2{1, 1}, Vec2{0, 0.5f}),
               CollisionLayers::ELEMENT);
    return object;
}

engine::SceneObject& Cannon(engine::World& world, const char* name)
{
    // Centred, its barrel along local +y: the direction it faces and fires.
    auto art = Sprite();
    art->FillRoundedRect({-0.22f, 0.0f}, {0.22f, 0.5f}, 0.08f, palette::CANNON_BARREL);
    art->FillRoundedRect({-0.26f, 0.38f}, {0.26f, 0.5f}, 0.05f, palette::OBSTACLE);
    art->FillRoundedRect({-0.08f, 0.12f}, {0.0f, 0.34f}, 0.04f, palette::OBSTACLE_SHINE);
    art->FillCircle({0, -0.1f}, 0.36f, palette::OBSTACLE);
    art->FillRing({0, -0.1f}, 0.2f, 0.27f, palette::OBSTACLE_SHINE);
    art->FillCircle({0, -0.1f}, 0.08f, palette::PROJECTILE);
    auto& object = Template(world, name, art);
    AddTrigger(object, object.AddComponent<engine::CircleShape>(0.36f, Vec2{0, -0.1f}),
               CollisionLayers::ELEMENT);
    AddTrigger(object, object.AddComponent<engine::BoxShape>(Vec2{0.44f, 0.5f}, Vec2{0, 0.25f}),
               CollisionLayers::ELEMENT);
    return object;
}

engine::SceneObject& Projectile(engine::World& world)
{
    // A glowing shot: a soft halo outside the trigger (harmless glow), a hot core inside it.
    auto art = Sprite();
    art->FillCircle({0, 0}, 0.5f, palette::PROJECTILE.WithAlpha(0.35f));
    art->FillCircle({0, 0}, 0.42f, palette::PROJECTILE);
    art->FillCircle({0, 0}, 0.22f, palette::PROJECTILE_CORE);
    art->FillCircle({-0.14f, 0.14f}, 0.1f, palette::OBSTACLE_SHINE);
    auto& object = Template(world, "Projectile", art);
    AddTrigger(object, object.AddComponent<engine::CircleShape>(0.45f), CollisionLayers::PROJECTILE);
    return object;
}

engine::SceneObject& Rebound(engine::World& world)
{
    // A spring pad: harmless, it turns the runner around (the arrows say so).
    auto art = Sprite();
    art->FillRoundedRect({-0.5f, 0}, {0.5f, 0.22f}, 0.08f, palette::REBOUND);
    art->StrokePolyline({{-0.35f, 0.22f}, {0.35f, 0.42f}, {-0.35f, 0.62f}, {0.35f, 0.82f}}, false,
                        Stroke(0.1f), palette::REBOUND);
    art->FillRoundedRect({-0.5f, 0.82f}, {0.5f, 1.0f}, 0.08f, palette::REBOUND);
    Color arrow = palette::REBOUND_MARK;
    art->FillPolygon({{-0.42f, 0.11f}, {-0.22f, 0.19f}, {-0.22f, 0.03f}}, arrow);
    art->FillPolygon({{0.42f, 0.91f}, {0.22f, 0.99f}, {0.22f, 0.83f}}, arrow);
    auto& object = Template(world, "Rebound", art);
    AddTrigger(object, object.AddComponent<engine::BoxShape>(Vec2{1, 1}, Vec2{0, 0.5f}),
               CollisionLayers::ELEMENT);
    return object;
}

// A warning sign is a ghost of what is coming, where it will stand: the kind's own outline over a
// faint fill of its footprint, and an exclamation mark inside. Its trigger is that footprint, so an
// element never appears on top of the runner.
engine::SceneObject& WarningSign(engine::World& world, const char* name, EntityType kind)
{
    auto art = Sprite();
    const Color line = palette::WARNING, fill = palette::WARNING_FILL;
    auto outline = Stroke(0.08f);
    Vec2 mark{0, 0.5f}; // centre of the exclamation mark
    float markScale = 1;
    switch (kind)
    {
    case EntityType::Triangle:
        art->FillPolygon({{-0.5f, 0}, {0.5f, 0}, {0, 1}}, fill);
        art->StrokePolyline({{-0.46f, 0.03f}, {0.46f, 0.03f}, {0, 0.93f}}, true, outline, line);
        mark = {0, 0.34f};
        markScale = 0.7f;
        break;
    case EntityType::Circle:
        art->FillCircle({0, 0.5f}, 0.5f, fill);
        art->StrokeCircle({0, 0.5f}, 0.46f, outline, line);
        break;
    case EntityType::Projectile:
    case EntityType::PerimeterCannon:
        // Both are centred on their position.
        art->FillCircle({0, 0}, 0.42f, fill);
        art->StrokeCircle({0, 0}, 0.38f, outline, line);
        mark = {0, 0};
        markScale = 0.75f;
        if (kind == EntityType::PerimeterCannon) // the barrel's ghost: it will fire along +y
        {
            art->StrokeRoundedRect({-0.14f, 0.3f}, {0.14f, 0.5f}, 0.05f, Stroke(0.06f), line);
            mark = {0, -0.06f};
            markScale = 0.6f;
        }
        break;
    case EntityType::Rebound:
        art->FillRoundedRect({-0.5f, 0}, {0.5f, 1}, 0.1f, fill);
        art->StrokePolyline({{-0.35f, 0.12f}, {0.35f, 0.42f}, {-0.35f, 0.62f}, {0.35f, 0.88f}}, false,
                            outline, line);
        art->FillPolygon({{-0.42f, 0.11f}, {-0.22f, 0.19f}, {-0.22f, 0.03f}}, line);
        art->FillPolygon({{0.42f, 0.91f}, {0.22f, 0.99f}, {0.22f, 0.83f}}, line);
        mark = {-0.3f, 0.8f}; // off the spring, so both read
        markScale = 0.5f;
        break;
    default: // Rectangle
        art->FillRoundedRect({-0.5f, 0}, {0.5f, 1}, 0.1f, fill);
        art->StrokeRoundedRect({-0.46f, 0.04f}, {0.46f, 0.96f}, 0.08f, outline, line);
        break;
    }
    const float s = markScale;
    art->FillRoundedRect(mark + Vec2{-0.06f, -0.08f} * s, mark + Vec2{0.06f, 0.3f} * s, 0.05f * s, line);
    art->FillCircle(mark + Vec2{0, -0.2f} * s, 0.065f * s, line);
    auto& object = Template(world, name, art);
    if (kind == EntityType::PerimeterCannon || kind == EntityType::Projectile)
        AddTrigger(object, object.AddComponent<engine::CircleShape>(0.42f), CollisionLayers::WARNING_SIGN);
    else if (kind == EntityType::Circle)
        AddTrigger(object, object.AddComponent<engine::CircleShape>(0.5f, Vec2{0, 0.5f}),
                   CollisionLayers::WARNING_SIGN);
    else if (kind == EntityType::Triangle)
    {
        const Vec2 corners[] = {{-0.5f, 0}, {0.5f, 0}, {0, 1}};
        AddTrigger(object, object.AddComponent<engine::PolygonShape>(corners), CollisionLayers::WARNING_SIGN);
    }
    else
        AddTrigger(object, object.AddComponent<engine::BoxShape>(Vec2{1, 1}, Vec2{0, 0.5f}),
                   CollisionLayers::WARNING_SIGN);
    if (kind != EntityType::PerimeterCannon && kind != EntityType::Projectile)
    {
        // The air above a ground sign belongs to it too: an element never appears under a runner in
        // mid-jump, where it could not be avoided any more.
        engine::SceneObject& airspace = world.CreateObject("Airspace", &object);
        AddTrigger(airspace, airspace.AddComponent<engine::BoxShape>(Vec2{1.2f, 3.0f}, Vec2{0, 1.5f}),
                   CollisionLayers::WARNING_SIGN);
    }
    return object;
}
} // namespace

EntityTemplates BuildEntityTemplates(engine::World& world)
{
    EntityTemplates t;
    t.Player = &BuildRunnerTemplate(world, runner::GAME_FIGURE_SCALE);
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
    t.WarningSigns[size_t(EntityType::Rectangle)] =
        &WarningSign(world, "RectangleSign", EntityType::Rectangle);
    t.WarningSigns[size_t(EntityType::Projectile)] =
        &WarningSign(world, "ProjectileSign", EntityType::Projectile);
    t.WarningSigns[size_t(EntityType::PerimeterCannon)] =
        &WarningSign(world, "PerimeterCannonSign", EntityType::PerimeterCannon);
    t.WarningSigns[size_t(EntityType::Rebound)] = &WarningSign(world, "ReboundSign", EntityType::Rebound);
    return t;
}
} // namespace loopway
