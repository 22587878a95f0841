/*
 * Builds the stick figure as a tree of scene objects, each placed at its joint and drawing from
 * there, so turning a joint carries everything below it. BuildRunnerRig works from parent to
 * child, because Bone needs the parent and returns the new object for the next call. Small helpers
 * draw the shapes, and the renderer's colour inks them or hides the effects with zero alpha.
 */
#include "content/runner/runner_rig.h"

#include "engine/render/sprite_renderer.h"
#include "engine/scene/world.h"

#include <cmath>
#include <memory>

namespace loopway::runner
{
namespace
{
using engine::Color;
using engine::SceneObject;
using engine::SpriteRenderer;
using engine::StrokeStyle;
using engine::Vec2;
using engine::VectorSprite;

StrokeStyle Line()
{
    StrokeStyle s;
    s.Width = LINE_WIDTH;
    s.Join = engine::LineJoin::Round;
    s.Cap = engine::LineCap::Round;
    return s;
}

// The stroke starts at the bone's origin, which is its pivot, and the round caps reach half a line
// width past both ends.
std::shared_ptr<const VectorSprite> Segment(Vec2 to)
{
    auto sprite = std::make_shared<VectorSprite>();
    sprite->StrokePolyline({{0, 0}, to}, false, Line(), Color::White());
    return sprite;
}

// The name becomes part of a path listed in the bones namespace, so the two must change together.
// The position is relative to the parent, and a null sprite leaves a bare pivot without a
// renderer.
SceneObject& Bone(engine::World& world, SceneObject& parent, const char* name, Vec2 at,
                  std::shared_ptr<const VectorSprite> sprite, Color ink, int order)
{
    SceneObject& bone = world.CreateObject(name, &parent);
    bone.GetTransform().SetLocalPosition({at, 0});
    if (sprite)
    {
        auto& r = bone.AddComponent<SpriteRenderer>(std::move(sprite));
        r.SetColor(ink);
        r.SetSortingOrder(order);
    }
    return bone;
}

std::shared_ptr<const VectorSprite> Stars()
{
    auto sprite = std::make_shared<VectorSprite>();
    const Color gold{1.0f, 0.82f, 0.2f, 1};
    for (int k = 0; k < 3; ++k)
    {
        float a = float(k) * 2 * engine::PI / 3;
        Vec2 c{std::cos(a) * 0.19f, 0.16f + std::sin(a) * 0.05f};
        std::vector<Vec2> star;
        for (int i = 0; i < 10; ++i)
        {
            float r = i % 2 ? 0.018f : 0.045f;
            float t = float(i) * engine::PI / 5 + engine::PI / 2;
            star.push_back(c + Vec2{std::cos(t) * r, std::sin(t) * r});
        }
        sprite->FillPolygon(std::move(star), gold);
    }
    return sprite;
}

std::shared_ptr<const VectorSprite> Puddle()
{
    auto sprite = std::make_shared<VectorSprite>();
    std::vector<Vec2> blob;
    for (int i = 0; i < 24; ++i)
    {
        float t = float(i) * 2 * engine::PI / 24;
        float y = std::sin(t) * 0.05f;
        // The lower half is squashed to 30 percent, so the blob rises to 0.05 but dips only to
        // -0.015.
        blob.push_back({std::cos(t) * 0.36f, y > 0 ? y : y * 0.3f});
    }
    sprite->FillPolygon(std::move(blob), Color::White());
    return sprite;
}

std::shared_ptr<const VectorSprite> Ghost()
{
    auto sprite = std::make_shared<VectorSprite>();
    const Color pale{0.92f, 0.95f, 1.0f, 1};
    std::vector<Vec2> sheet;
    // The arc runs from the right side over the top to the left, so the hem has to continue left
    // to right for the outline to close without crossing itself.
    for (int i = 0; i <= 12; ++i)
    {
        float t = float(i) * engine::PI / 12;
        sheet.push_back({std::cos(t) * 0.16f, 0.30f + std::sin(t) * 0.16f});
    }
    for (int i = 0; i <= 6; ++i) // wavy hem, left to right
        sheet.push_back({-0.16f + float(i) * 0.32f / 6, i % 2 ? 0.02f : -0.02f});
    sprite->FillPolygon(std::move(sheet), pale);
    sprite->FillCircle({-0.055f, 0.32f}, 0.025f, INK);
    sprite->FillCircle({0.055f, 0.32f}, 0.025f, INK);
    return sprite;
}
} // namespace

void BuildRunnerRig(engine::World& world, SceneObject& root)
{
    // Sorting: far limbs (-1) under the body (0) under the near limbs (1).
    SceneObject& body = Bone(world, root, "Body", {0, HIP_HEIGHT}, Segment({0, TORSO_LENGTH}), INK, 0);

    auto head = std::make_shared<VectorSprite>();
    head->FillCircle({0, HEAD_RADIUS + 0.01f}, HEAD_RADIUS, Color::White());
    SceneObject& headBone = Bone(world, body, "Head", {0, TORSO_LENGTH}, head, INK, 0);
    Bone(world, headBone, "Stars", {0, 0}, Stars(), Color::White().WithAlpha(0), 3);

    const float shoulder = TORSO_LENGTH - SHOULDER_DROP;
    SceneObject& armL = Bone(world, body, "ArmL", {0, shoulder}, Segment({0, -UPPER_ARM}), FAR_INK, -1);
    Bone(world, armL, "ForearmL", {0, -UPPER_ARM}, Segment({0, -FOREARM}), FAR_INK, -1);
    // Thigh and shin add up to 0.47 and the round cap adds 0.035, so from hips at 0.50 the foot
    // ends near y = -0.005. A change in leg length needs a matching HIP_HEIGHT.
    SceneObject& legL = Bone(world, body, "LegL", {0, 0}, Segment({0, -THIGH}), FAR_INK, -1);
    Bone(world, legL, "ShinL", {0, -THIGH}, Segment({0, -SHIN}), FAR_INK, -1);
    SceneObject& legR = Bone(world, body, "LegR", {0, 0}, Segment({0, -THIGH}), INK, 1);
    Bone(world, legR, "ShinR", {0, -THIGH}, Segment({0, -SHIN}), INK, 1);
    SceneObject& armR = Bone(world, body, "ArmR", {0, shoulder}, Segment({0, -UPPER_ARM}), INK, 1);
    Bone(world, armR, "ForearmR", {0, -UPPER_ARM}, Segment({0, -FOREARM}), INK, 1);

    // Both hang from the root, so moving the body leaves them in place. The puddle's white shape
    // takes INK, while the ghost keeps its own colours under a white tint.
    Bone(world, root, "Puddle", {0, 0}, Puddle(), INK.WithAlpha(0), -2);
    Bone(world, root, "Ghost", {0, 0.3f}, Ghost(), Color::White().WithAlpha(0), 2);
}
} // namespace loopway::runner
