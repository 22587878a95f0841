// Moving a demonstration figure to a layer moves its whole tree.

#include "tutorial/tutorial_utils.h"

#include "engine/scene/world.h"

#include <gtest/gtest.h>

using namespace loopway;

// Builds a small tree and an unrelated object, moves the tree by its root and compares the layers.
TEST(TutorialUtils, SetsTheLayerOfTheObjectAndEveryDescendant)
{
    engine::World world;
    const int layer = world.Layers().Add("TutorialElements", 5);
    engine::SceneObject& root = world.CreateObject("Runner");
    engine::SceneObject& body = world.CreateObject("Body", &root);
    // Two levels below the root, so a walk over direct children alone would miss it.
    engine::SceneObject& arm = world.CreateObject("Arm", &body);
    engine::SceneObject& leg = world.CreateObject("Leg", &root);
    leg.SetActive(false); // inactive parts move too
    engine::SceneObject& other = world.CreateObject("Other");

    TutorialUtils::SetLayerRecursively(root.GetTransform(), layer);
    for (engine::SceneObject* object : {&root, &body, &arm, &leg})
        EXPECT_EQ(object->Layer(), layer) << object->Name();
    // The object outside the tree shows that the call stays within it.
    EXPECT_NE(other.Layer(), layer);
}
