/*
 * Checks the animation that leads from a finished level's drawing to the next level's, on the null
 * device in fixed steps of 1/120 s. The fixture adds to the level view a label that records what
 * it is told, counters for sounds and completions, and a table of four levels. A test calls Start,
 * which shows one level's circle and sets the transition going, then steps the world's frames and
 * looks at the radius, the aux quad's scale, the two textures and the draws. Building a fixture
 * replaces the shared LevelData instance and destroying it resets that instance, so fixtures must
 * not overlap.
 */
#include "render/level_transition.h"
#include "render/quad.h"

#include "engine/core/time.h"
#include "game/level_data.h"
#include "level_view_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

using namespace loopway;
using loopway::test_support::LevelViewFixture;

namespace
{
// Durations below are counted in these steps: 24 of them make 0.2 s, 120 make 1 s.
constexpr float TICK = 1.0f / 120.0f;

// Level radii: 0 → 0.6, 1 → 0.8, 2 → 0.6, 3 → 0.6 (each with its own colours).
const char* const LEVEL_INFO = R"({"levels": [
    {"difficulty": "normal", "radius": 0.6, "shapeColor": ["#ff0000", "#00ff00"], "shapeShadowColor": "#000000"},
    {"difficulty": "normal", "radius": 0.8, "shapeColor": ["#0000ff", "#ffff00"], "shapeShadowColor": "#00000080"},
    {"difficulty": "normal", "radius": 0.6, "shapeColor": ["#00ffff", "#ff00ff"], "shapeShadowColor": "#000000"},
    {"difficulty": "normal", "radius": 0.6, "shapeColor": ["#ffffff", "#000000"], "shapeShadowColor": "#000000"}
]})";

class RecordingLabel final : public LevelUpLabel
{
  public:
    // Neither white nor clear, and y below is not 0, so a test can see whether the transition
    // wrote them. x and z must come through unchanged.
    engine::Color color{0.3f, 0.3f, 0.3f, 0.3f};
    engine::Vec3 position{5, 40, 2};
    bool active = false;
    void SetColor(engine::Color c) override { color = c; }
    engine::Vec3 LocalPosition() const override { return position; }
    void SetLocalPosition(engine::Vec3 p) override { position = p; }
    void SetActive(bool a) override { active = a; }
};

struct TransitionFixture : LevelViewFixture
{
    RecordingLabel label;
    int currentLevel = 0;
    // Not set back between runs, so a fixture can time one transition: after the first completion
    // FramesUntilComplete returns 0 at once.
    int completions = 0;
    int sounds = 0;

    TransitionFixture()
    {
        // The loader must be in place before Start asks for a level's radius and colours. It
        // answers to one name and reports no data for the rest.
        LevelData::ResetInstance(
            [](const std::string& name) -> std::optional<std::string>
            {
                if (name == "level_info")
                    return std::string(LEVEL_INFO);
                return std::nullopt;
            });
        engine::Time::Reset(TICK);
        Transition().mLevelUp = &label;
        // Reads the field at the time of the call, so Start can choose the level after the
        // callback is set.
        Transition().mCurrentLevel = [this] { return currentLevel; };
        Transition().mPlayLevelUpSound = [this] { ++sounds; };
        mConnections += Transition().OnTransitionComplete.Add([this] { ++completions; });
    }
    // Without this the next test would inherit the four-level table.
    ~TransitionFixture() { LevelData::ResetInstance(); }

    LevelTransition& Transition() { return *rig.Transition; }
    // The scale is 2 when the old drawing has its own size and 0 when it is hidden.
    float AuxScale() const { return rig.AuxQuad->GetTransform().LocalScale().x; }
    /// Starts the transition from the level whose circle is shown now.
    void Start(int level)
    {
        // The level's colours and radius go in first, so that its circle is already drawn in the
        // active texture when RunTransition takes that drawing over as the old one.
        currentLevel = level;
        const auto& info = LevelData::Instance().GetLevelInfo(level);
        colors.SetColors(info.GetShapeColor(0), info.GetShapeColor(1), info.GetShadowColor());
        shape.SetRadius(info.radius);
        Transition().RunTransition(scene);
    }
    /// Frames run until the transition completes (cap: 10 s).
    int FramesUntilComplete()
    {
        int frames = 0;
        // The cap keeps a transition that never completes from hanging the test; the caller then
        // gets 1200 and its frame count check fails.
        while (completions == 0 && frames < 1200)
        {
            world.RunFrame(TICK);
            ++frames;
        }
        return frames;
    }
    // Declared last and so destroyed first, while the counter its listener raises and the rig in
    // the base class still exist.
    engine::EventConnections mConnections;
};
} // namespace

TEST(LevelTransition, ToALargerCircleGrowsTheOldDrawingSwitchesThenShrinksItAwayInAboutOneSecond)
{
    TransitionFixture f;
    const auto oldTexture = f.rig.Textures->GetActiveTexture();
    f.progress.AddSpanSegment(0.0f, 6.0f); // the finished level's painted rim
    f.Start(0);
    EXPECT_EQ(f.sounds, 1);
    EXPECT_EQ(f.rig.AuxQuad->GetMaterial()->MainTexture(), f.device.GetRenderTargetTexture(oldTexture));
    EXPECT_FALSE(f.View().IsTrackingLevelShapeChanges()) << "the drawing is frozen while it grows";
    // The aux quad covers all of the old drawing: its polygon reaches as far as the drawing did.
    const float oldReach = f.View().DrawnRadius();
    // A reach of 1 or more would turn the aux mesh into the plain square, and the ring checks
    // below would not apply.
    EXPECT_LT(oldReach, 1.0f);
    // The band the texture holds, and a copy of the core the texture leaves out.
    const engine::Mesh& aux = *f.rig.AuxQuad->GetMesh();
    ASSERT_EQ(aux.Vertices().size(), std::size_t(2 * Quad::DISC_SIDES));
    // Ring vertices come in pairs, inner corner then outer, so the odd ones are the outer polygon.
    // Doubling turns mesh units into plane units.
    for (std::size_t i = 1; i < aux.Vertices().size(); i += 2)
        EXPECT_GE((aux.Vertices()[i].XY() * 2).Length(), oldReach);
    const engine::Mesh& core = *f.rig.CoreQuad->GetMesh();
    const engine::Mesh& auxCore = *f.rig.AuxCoreQuad->GetMesh();
    ASSERT_EQ(auxCore.Vertices().size(), core.Vertices().size());
    ASSERT_FALSE(core.Vertices().empty());
    for (std::size_t i = 0; i < core.Vertices().size(); ++i)
    {
        EXPECT_EQ(auxCore.Vertices()[i].XY(), core.Vertices()[i].XY());
        EXPECT_EQ(auxCore.Colors()[i], core.Colors()[i]);
    }
    EXPECT_NEAR((aux.Vertices()[0].XY() * 2).Length(), f.View().BandInnerRadius(), 1e-6f)
        << "under the core's edge";
    EXPECT_EQ(&f.rig.AuxCoreQuad->Owner().GetTransform().Parent()->Owner(), &f.rig.AuxQuad->Owner())
        << "the core grows and shrinks with the old drawing";

    // Growth: about 0.2 s, the shape radius follows, nothing is redrawn, the aux quad grows past 2.
    int frames = 0;
    f.device.BeginFrame();
    // The active texture changes at the switch, which ends the growth. The radius goes from 0.6 to
    // 0.8 at one unit a second: 0.2 s, or 24 ticks. No new device frame is begun in the loop, so
    // the draws of the switch are still there to count after it.
    while (f.rig.Textures->GetActiveTexture() == oldTexture && frames < 100)
    {
        EXPECT_EQ(f.OffscreenDraws(), 0);
        f.world.RunFrame(TICK);
        ++frames;
    }
    EXPECT_NEAR(frames, 24, 1);
    EXPECT_FLOAT_EQ(f.shape.Radius(), 0.8f);
    // The switch drew the next level, complete and uncovered, into the other texture.
    EXPECT_EQ(f.rig.Textures->GetAuxTexture(), oldTexture);
    EXPECT_GE(f.OffscreenDraws(), 1);
    EXPECT_EQ(f.colors.Color1(), (engine::Color{0, 0, 1, 1}));
    EXPECT_EQ(f.progress.TotalFill(), 0.0f);
    // The rim painted before Start must not show up on the new level.
    EXPECT_EQ(std::count(f.View().Pixels().begin(), f.View().Pixels().end(), 255), 0);
    EXPECT_EQ(f.rig.OffscreenQuad->GetMaterial()->GetFloat("_Radius"), 0.8f);
    EXPECT_TRUE(f.View().IsTrackingLevelShapeChanges());
    EXPECT_EQ(f.rig.ScreenQuad->GetMaterial()->MainTexture(),
              f.device.GetRenderTargetTexture(f.rig.Textures->GetActiveTexture()));
    EXPECT_EQ(f.View().DrawnRadius(), f.View().DrawingRadius()) << "the screen shows the larger drawing";
    EXPECT_GT(f.View().DrawnRadius(), oldReach);
    // The scale follows radius / 0.6 times 2, so the two bounds stand for radii of 0.8 and 0.78:
    // about 2.667 and 2.6. The old drawing is at its peak, less a tick or so of shrinking.
    EXPECT_LT(f.AuxScale(), 2 * 0.8f / 0.6f);
    EXPECT_GT(f.AuxScale(), 2 * 0.78f / 0.6f);

    // Shrinking: about 0.8 s more.
    frames += f.FramesUntilComplete();
    // 24 ticks of growth plus 0.8 / 1 s = 96 ticks of shrinking.
    EXPECT_NEAR(frames, 120, 2);
    EXPECT_EQ(f.completions, 1);
    EXPECT_EQ(f.AuxScale(), 0.0f);
    EXPECT_FLOAT_EQ(f.shape.Radius(), 0.8f);

    for (int i = 0; i < 240; ++i)
        f.world.RunFrame(TICK);
    EXPECT_EQ(f.completions, 1) << "raised once";
    EXPECT_FALSE(f.Transition().IsRunning());
}

TEST(LevelTransition, ToASmallerOrEqualCircleShowsTheNextLevelAtOnceAndShrinksTheOldDrawing)
{
    struct Case
    {
        int level;
        float current, next;
    };
    // The next level is the one after `level` in the table: 1 leads to a smaller circle, 2 to an
    // equal one.
    const Case cases[] = {{1, 0.8f, 0.6f}, {2, 0.6f, 0.6f}};
    for (const Case& c : cases)
    {
        TransitionFixture f;
        const auto oldTexture = f.rig.Textures->GetActiveTexture();
        f.device.BeginFrame();
        f.Start(c.level);
        // Switched at once: the next level is drawn into the other texture, then the drawing is frozen.
        EXPECT_EQ(f.rig.Textures->GetAuxTexture(), oldTexture) << c.level;
        // Start also draws the finished level, but into the old texture. OffscreenDraws looks at
        // the texture active now, so it counts the next level's drawing alone.
        EXPECT_GE(f.OffscreenDraws(), 1);
        EXPECT_EQ(f.rig.OffscreenQuad->GetMaterial()->GetFloat("_Radius"), c.next);
        EXPECT_EQ(f.rig.AuxQuad->GetMaterial()->MainTexture(), f.device.GetRenderTargetTexture(oldTexture));
        EXPECT_FALSE(f.View().IsTrackingLevelShapeChanges());

        f.device.BeginFrame();
        f.world.RunFrame(TICK);
        EXPECT_EQ(f.OffscreenDraws(), 0) << "the shrinking radius is not redrawn";
        EXPECT_GE(f.shape.Radius(), c.next);
        // The 1 is the frame already run above.
        const int frames = 1 + f.FramesUntilComplete();
        // Shrinking runs at one radius unit a second: 0.8 takes 96 ticks and 0.6 takes 72.
        EXPECT_NEAR(frames, int(c.current * 120), 2) << c.level;
        EXPECT_EQ(f.completions, 1);
        EXPECT_EQ(f.AuxScale(), 0.0f);
        EXPECT_FLOAT_EQ(f.shape.Radius(), c.next);
        EXPECT_TRUE(f.View().IsTrackingLevelShapeChanges());
    }
}

TEST(LevelTransition, LevelUpLabelTurnsWhiteRisesAndFadesInOneSecond)
{
    TransitionFixture f;
    f.Start(1);
    EXPECT_TRUE(f.label.active);
    EXPECT_EQ(f.label.position.x, 5);
    EXPECT_EQ(f.label.position.z, 2);
    // The limits here leave room for one step taken inside Start: at 180 units a second a tick
    // lifts the label by 1.5 and leaves alpha at about 0.992.
    EXPECT_LT(f.label.position.y, 2.0f) << "starts from y = 0";
    EXPECT_GT(f.label.color.a, 0.98f);
    EXPECT_EQ(f.label.color.r, 1.0f);

    // Half of the second: half the alpha and half of the 180 units are gone.
    for (int i = 0; i < 60; ++i)
        f.world.RunFrame(TICK);
    EXPECT_NEAR(f.label.color.a, 0.5f, 0.02f);
    EXPECT_NEAR(f.label.position.y, 90.0f, 3.0f);
    // 140 ticks in all, past the end of the fade, so the label must also stay at its final values.
    for (int i = 0; i < 80; ++i)
        f.world.RunFrame(TICK);
    EXPECT_EQ(f.label.color.a, 0.0f);
    EXPECT_NEAR(f.label.position.y, 180.0f, 3.0f);
}

TEST(LevelTransition, StopTransitionMidwayHidesTheOldDrawingClearsTheLabelAndNeverCompletes)
{
    // After 12 ticks level 0 is still growing (24 ticks) and level 1 is already shrinking (96
    // ticks), so both phases get interrupted.
    for (int level : {0, 1})
    {
        TransitionFixture f;
        f.Start(level);
        for (int i = 0; i < 12; ++i)
            f.world.RunFrame(TICK);
        ASSERT_TRUE(f.Transition().IsRunning());
        ASSERT_GT(f.AuxScale(), 0.0f);

        f.Transition().StopTransition();
        EXPECT_EQ(f.AuxScale(), 0.0f);
        EXPECT_EQ(f.label.color, engine::Color::Clear());
        EXPECT_TRUE(f.View().IsTrackingLevelShapeChanges());
        EXPECT_FALSE(f.Transition().IsRunning());
        for (int i = 0; i < 240; ++i)
            f.world.RunFrame(TICK);
        EXPECT_EQ(f.completions, 0) << level;
        EXPECT_EQ(f.label.color, engine::Color::Clear()) << "the fade does not resume";
        EXPECT_EQ(f.AuxScale(), 0.0f);
        // The view draws again when the next level starts.
        f.device.BeginFrame();
        f.shape.SetRadius(0.7f);
        // Exactly one draw: tracking is back on and was not subscribed twice.
        EXPECT_EQ(f.OffscreenDraws(), 1);
    }
}

TEST(LevelTransition, StopTransitionFromTheCompletionListenerIsSafe)
{
    TransitionFixture f;
    engine::EventConnections listening;
    // `listening` is declared after the fixture, so it is destroyed before the event it is
    // attached to.
    listening += f.Transition().OnTransitionComplete.Add([&] { f.Transition().StopTransition(); });
    f.Start(1);
    f.FramesUntilComplete();
    EXPECT_EQ(f.completions, 1);
    // From level 1 the circle completes after about 96 ticks, while the label's fade lasts 120. A
    // fade left running would still show an alpha of about 0.12 after these 10 ticks.
    for (int i = 0; i < 10; ++i)
        f.world.RunFrame(TICK);
    EXPECT_EQ(f.label.color, engine::Color::Clear());
}
