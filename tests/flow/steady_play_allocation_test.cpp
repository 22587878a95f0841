// The whole game playing a level (tests/fixtures/cannon_levels/level_2.json) with three cannons, a hopping
// ball and springs that keep coming back: after the level is built, ten thousand frames (cannons firing,
// shots ending at the rim, warning signs blinking, springs appearing, turning the runner and returning) touch
// the heap not once. Scene objects come from the pools the level builder filled.

#include "app_fixture.h"

#include "allocation_counter.h"

#include "progression/profile_state.h"
#include "simulation/factory.h"
#include "simulation/projectile_component.h"
#include "simulation/rebound_component.h"
#include "simulation/spawner_component.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace loopway::test
{
namespace
{
std::optional<std::string> ReadCannonLevel(const std::string& name)
{
    std::ifstream in(std::string(LOOPWAY_TEST_FIXTURES) + "/cannon_levels/" + name + ".json");
    if (!in)
        return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class SteadyPlayTest : public AppFixture
{
  protected:
    SteadyPlayTest() : AppFixture(&ReadCannonLevel) {}
    void SetUp() override
    {
        AppFixture::SetUp();
        Start();
        ProfileState::SetCurrentLevel(1); // the cannon level (the first level would run the tutorial)
    }
};
} // namespace

TEST_F(SteadyPlayTest, TenThousandFramesOfCannonsAndComebacksAllocateNothing)
{
    Play();
    Frames(120); // the level built, the first signs up, every view settled
    Scene& scene = mApp->Context().GetScene();
    auto& projectiles = scene.GetComponent<ProjectileComponent>();
    auto& spawners = scene.GetComponent<SpawnerComponent>();
    auto& rebounds = scene.GetComponent<ReboundComponent>();
    const Factory& factory = scene.GetObject<Factory>();
    const engine::SceneObject& shotTemplate =
        *factory.Templates().Entities[std::size_t(EntityType::Projectile)];
    const int shotsMade = factory.Pool().MadeCount(shotTemplate);

    int shots = 0, signs = 0, springs = 0;
    int lastShots = projectiles.GetCount(), lastSigns = spawners.GetCount(),
        lastSprings = rebounds.GetCount();
    test_support::AllocationCounter counter;
    for (int frame = 0; frame < 10000; ++frame)
    {
        Frames(1);
        shots += std::max(0, projectiles.GetCount() - lastShots);
        signs += std::max(0, spawners.GetCount() - lastSigns);
        springs += std::max(0, rebounds.GetCount() - lastSprings);
        lastShots = projectiles.GetCount();
        lastSigns = spawners.GetCount();
        lastSprings = rebounds.GetCount();
    }
    EXPECT_EQ(counter.Stop(), 0) << "a frame of steady play (simulation, HUD, audio) allocates";

    EXPECT_EQ(Top(), GameState::InGame) << "the frames counted were frames of the run";
    // 83 seconds of three cannons firing every 0.3 to 0.6 s; the springs came and went.
    EXPECT_GT(shots, 400);
    EXPECT_GT(signs, 50);
    EXPECT_GT(springs, 50);
    EXPECT_EQ(factory.Pool().MadeCount(shotTemplate), shotsMade) << "every shot came from the pool";
}
} // namespace loopway::test
