/*
 * Builds small object trees in a fresh World and compares the positions, rotations and scales that
 * their transforms report with values worked out by hand. Local values are set on each link, and a
 * world value combines them up the chain: scale first, then rotation, then translation. World
 * values are read before and after an ancestor changes, so a cached result that was not refreshed
 * shows up as a wrong number.
 */
#include "engine/scene/transform.h"

#include "engine/scene/world.h"

#include <gtest/gtest.h>

using namespace loopway::engine;

namespace
{
void ExpectNear(Vec2 actual, Vec2 expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
}
} // namespace

TEST(Transform, ChildOfARotatedScaledParent)
{
    World world;
    Transform& parent = world.CreateObject("parent").GetTransform();
    parent.SetLocalPosition({10, 5, 1});
    parent.SetLocalRotation(90);
    parent.SetLocalScale({2, 3});
    Transform& child = world.CreateObject("child", &parent.Owner()).GetTransform();
    child.SetLocalPosition({1, 1, 2});
    child.SetLocalRotation(30);

    // Parent: scale (2, 3), then rotate 90° ccw: (1, 1) -> (2, 3) -> (-3, 2); then translate.
    ExpectNear(child.WorldPosition().XY(), {7, 7}, "world position");
    EXPECT_FLOAT_EQ(child.WorldPosition().z, 3);
    EXPECT_FLOAT_EQ(child.WorldRotation(), 120);
    ExpectNear(child.LossyScale(), {2, 3}, "lossy scale");
    ExpectNear(child.TransformPoint({0, 0}), {7, 7}, "origin");
    // The chain run backwards: (7, 7) less (10, 5) is (-3, 2), turned back by 90° it is (2, 3),
    // and divided by the scale (1, 1). That is the child's own position, hence its origin.
    ExpectNear(child.InverseTransformPoint({7, 7}), {0, 0}, "inverse");

    // The cache follows a change to an ancestor.
    parent.SetLocalPosition({0, 0, 0});
    ExpectNear(child.WorldPosition().XY(), {-3, 2}, "after the parent moved");

    child.SetWorldPosition({4, 4, 0});
    ExpectNear(child.WorldPosition().XY(), {4, 4}, "set world position");
    child.SetWorldRotation(45);
    EXPECT_FLOAT_EQ(child.WorldRotation(), 45);
    // A world angle of 45 under a parent at 90 leaves 45 - 90 = -45.
    EXPECT_FLOAT_EQ(child.LocalRotation(), -45);
}

TEST(Transform, SetParentKeepsWorldOrLocal)
{
    World world;
    Transform& a = world.CreateObject("a").GetTransform();
    a.SetLocalPosition({5, 0, 0});
    a.SetLocalRotation(90);
    a.SetLocalScale({2, 2});
    Transform& t = world.CreateObject("t").GetTransform();
    t.SetLocalPosition({5, 3, 0});
    t.SetLocalRotation(100);

    t.SetParent(&a, true);
    ExpectNear(t.WorldPosition().XY(), {5, 3}, "kept world position");
    EXPECT_NEAR(t.WorldRotation(), 100, 1e-4f);
    ExpectNear(t.LossyScale(), {1, 1}, "kept world scale");
    // (5, 3) less a's (5, 0) is (0, 3); turned back by 90° it is (3, 0), and divided by the scale
    // 2 it is (1.5, 0).
    ExpectNear(t.LocalPosition().XY(), {1.5f, 0}, "local under a");
    EXPECT_EQ(a.ChildCount(), 1u);

    t.SetParent(nullptr, false);
    ExpectNear(t.WorldPosition().XY(), {1.5f, 0}, "kept local");
    EXPECT_EQ(a.ChildCount(), 0u);
    EXPECT_EQ(t.SiblingIndex(), 1u);
    t.SetSiblingIndex(0);
    EXPECT_EQ(&world.Root(0), &t.Owner());
}

TEST(Transform, DeepChainCacheIsRefreshedFromAnyLevel)
{
    World world;
    SceneObject* at = &world.CreateObject("0");
    Transform& top = at->GetTransform();
    for (int i = 1; i <= 5; ++i)
    {
        at = &world.CreateObject(std::to_string(i), at);
        at->GetTransform().SetLocalPosition({1, 0, 0});
    }
    Transform& leaf = at->GetTransform();
    ExpectNear(leaf.WorldPosition().XY(), {5, 0}, "before");
    top.SetLocalRotation(90);
    ExpectNear(leaf.WorldPosition().XY(), {0, 5}, "after rotating the top");
    Transform* middle = top.Find("1/2");
    ASSERT_NE(middle, nullptr);
    middle->SetLocalScale({2, 2});
    // The links to 1 and 2 still add 1 each, while the three below 2 are doubled: 2 + 3 * 2 = 8,
    // along y because the top is turned by 90°.
    ExpectNear(leaf.WorldPosition().XY(), {0, 8}, "after scaling a middle link");
}
