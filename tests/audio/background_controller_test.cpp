// The banner strip: 20 taller than the banner, 10 above it, and one controller at a time.

#include "audio/background_controller.h"

#include "engine/scene/world.h"
#include "engine/ui/rect_transform.h"

#include <gtest/gtest.h>

using namespace loopway;

namespace
{
// Raises banner heights on an event and reads the controller's answer off a strip's rect and
// active flag. The strip starts hidden, 300 by 5 at (7, 3), so any write to it shows. The last
// height and the current instance are read through statics, so they reach beyond a single
// controller and tie the two tests together.
struct Strip
{
    explicit Strip(engine::World& world)
        : object(world.CreateObject("Strip")), rect(object.AddComponent<engine::RectTransform>())
    {
        rect.SetSizeDelta({300, 5});
        rect.SetAnchoredPosition({7, 3});
        object.SetActive(false);
    }
    engine::SceneObject& object;
    engine::RectTransform& rect;
};
} // namespace

TEST(BackgroundController, StripFollowsTheBannerHeight)
{
    struct Case
    {
        int adHeight;
        float height, y;
    };
    // Above zero the height is h + 20 and y is h / 2, so 100 gives 120 and 50. Zero and negative
    // heights give 0 for both, though the raw -5 is still what the last height reports.
    const Case cases[] = {{0, 0, 0}, {100, 120, 50}, {-5, 0, 0}, {1, 21, 0.5f}};
    engine::Event<int> banner; // outlives the world's controllers
    engine::World world;
    Strip strip(world);
    auto& controller =
        world.CreateObject("Background").AddComponent<BackgroundController>(&strip.object, &banner);
    for (const Case& c : cases)
    {
        // Hidden again before each raise, so the active check proves that this very raise showed
        // the strip.
        strip.object.SetActive(false);
        banner.Raise(c.adHeight);
        EXPECT_EQ(BackgroundController::BackgroundLastHeight(), c.adHeight);
        EXPECT_FLOAT_EQ(strip.rect.SizeDelta().y, c.height) << c.adHeight;
        EXPECT_FLOAT_EQ(strip.rect.SizeDelta().x, 300) << "the width is kept";
        EXPECT_FLOAT_EQ(strip.rect.AnchoredPosition().y, c.y) << c.adHeight;
        EXPECT_FLOAT_EQ(strip.rect.AnchoredPosition().x, 7);
        EXPECT_TRUE(strip.object.ActiveSelf()) << "the strip is shown, also at height 0";
    }
    world.Destroy(&controller.Owner());
    EXPECT_EQ(banner.Count(), 0u);
    EXPECT_EQ(BackgroundController::Instance(), nullptr);
}

TEST(BackgroundController, SecondControllerRemovesItselfAndANewOneReappliesTheLastHeight)
{
    engine::Event<int> banner; // outlives the world's controllers
    engine::World world;
    Strip strip(world);
    auto& first = world.CreateObject("First").AddComponent<BackgroundController>(&strip.object, &banner);
    banner.Raise(100);
    engine::SceneObject& secondObject = world.CreateObject("Second");
    secondObject.AddComponent<BackgroundController>(&strip.object, &banner);
    EXPECT_TRUE(secondObject.IsDestroyed()) << "the copy removes its own object";
    EXPECT_EQ(BackgroundController::Instance(), &first);
    EXPECT_EQ(banner.Count(), 1u);

    world.Destroy(&first.Owner());
    Strip fresh(world);
    // No raise follows the creation, so the 120 checked below can only come from the remembered
    // 100.
    world.CreateObject("Third").AddComponent<BackgroundController>(&fresh.object, &banner);
    EXPECT_FLOAT_EQ(fresh.rect.SizeDelta().y, 120) << "the last height is applied at once";
    EXPECT_TRUE(fresh.object.ActiveSelf());
    // Puts the remembered height back to 0, so that a later controller in this process does not
    // start from 100.
    banner.Raise(0);
}
