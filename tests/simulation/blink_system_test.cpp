// Blinking: visible for `on`, hidden for `off`, starting visible, every renderer of the tree.

#include "simulation/blink_system.h"

#include "obstacle_test_scene.h"

#include <gtest/gtest.h>

using namespace loopway;
using test_support::ObstacleTestScene;

TEST(BlinkSystem, PhaseDecidesVisibilityOfEveryRendererInTheTree)
{
    struct Case
    {
        BlinkInterval interval;
        float time; // seconds of blinking after the frame
        bool visible;
    };
    const Case cases[] = {
        {{0.5f, 0.5f}, 0.1f, true},   {{0.5f, 0.5f}, 0.6f, false}, {{0.5f, 0.5f}, 1.1f, true},
        {{0.2f, 0.1f}, 0.25f, false}, {{0.2f, 0.1f}, 0.32f, true}, {{0, 0}, 0.1f, false},
        {{0, 0}, 5.0f, false},        {{1, 0}, 7.3f, true},        {{0, 1}, 0.5f, false},
    };
    for (const Case& c : cases)
    {
        ObstacleTestScene sim;
        EntityDefinition d;
        d.appearanceDelay = 100;
        const Entity sign = sim.CreateSign(d, 1.0f);
        engine::SceneObject& child = sim.world.CreateObject("Extra", sim.Object(sign));
        auto& extra = child.AddComponent<engine::SpriteRenderer>();
        extra.SetEnabled(false);
        child.SetActive(false); // inactive parts follow too, so they match when they are activated

        const auto b = sim.blinks->CreateComponent(sign);
        sim.blinks->mBlinkIntervals[b] = c.interval;
        sim.blinks->mTime[b] = c.time - ObstacleTestScene::TICK;
        sim.Frame();
        EXPECT_EQ(sim.IsVisible(sign), c.visible)
            << "on " << c.interval.on << " off " << c.interval.off << " t " << c.time;
        EXPECT_EQ(extra.IsEnabled(), c.visible);
    }
}
