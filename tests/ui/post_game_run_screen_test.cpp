// The post-run screen after real runs of the fixture levels: texts and symbols per outcome, the start
// button's mode, the difficult tag's blink and the statistics button's place.

#include "screens_fixture.h"

#include "content/runner/runner_template.h"
#include "content/ui/popup_layer.h"
#include "content/ui/theme.h"
#include "engine/render/null_render_device.h"
#include "engine/render/renderer_2d.h"
#include "engine/render/scene_renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/text.h"
#include "game/gld.h"
#include "game/notification_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

using namespace loopway;

namespace
{
// Counts how often the screen asks it. Show returns false and leaves the callback uncalled, so
// Asked rises by one per call and no notification opens over the screen.
class CountingController final : public NotificationController
{
  public:
    int Asked = 0;
    bool Show(NotificationCallback) override
    {
        ++Asked;
        return false;
    }
};

/// Draws nothing; notes its name in the order the scene renderer reaches it. Put beside a real
/// renderer with the same sorting order, it is drawn right after it.
class DrawProbe final : public engine::Cloneable<DrawProbe, engine::Renderer>
{
  public:
    // Not owned, and it must be set before the first draw, because Draw follows the pointer
    // without a check. Probe sets it right after adding the component.
    std::vector<std::string>* Log = nullptr;
    std::string Name;
    void Draw(engine::Renderer2D&, const engine::Affine2D&) override { Log->push_back(Name); }
};

// Brings the screen up through the level controller and the game state, so the tests see it as a
// player would after a run. Win waits for a run to succeed, while Fail stops one and sets the
// failed state itself.
class PostGameRunScreenTest : public test::ScreensFixture
{
  protected:
    PostGameRunScreen& Screen() { return *mPostRun.Screen; }
    // The ASSERT_TRUE inside leaves this helper, not the test that called it, so a test goes on
    // even when the run did not succeed. That is why the callers check the screen, its figure or
    // its effects with an ASSERT of their own afterwards.
    void Win()
    {
        mController->StartLevel(CLEAR_LEVEL, LevelMode::New, ChallengeType::Regular, nullptr);
        ASSERT_TRUE(
            RunUntil([] { return GameStateManager::GetTopLevelState() == GameState::LevelSuccessful; }, 60));
    }
    // Puts a DrawProbe on the same object as a real renderer. Pass that renderer's own sorting
    // order, since the log stands for the renderer's place only while the two orders agree.
    void Probe(engine::SceneObject& object, int sortingOrder, std::string name)
    {
        DrawProbe& probe = object.AddComponent<DrawProbe>();
        probe.Log = &mDrawn;
        probe.Name = std::move(name);
        probe.SetSortingOrder(sortingOrder);
    }
    // Probe names in drawing order, one entry for each time a probe is drawn. Several cameras can
    // see the layer, so the same sequence may appear more than once.
    std::vector<std::string> mDrawn;
    /// A lost run as the outcome handler ends it: the state becomes LevelFailed over the same level.
    void Fail()
    {
        // The start button's handler in the fixture runs ProfileState::CurrentLevel(), so the
        // profile has to name the level that is lost here, or a retry would start another one.
        ProfileState::SetCurrentLevel(SPIKE_LEVEL);
        mController->StartLevel(SPIKE_LEVEL, LevelMode::New, ChallengeType::Regular, nullptr);
        Frames(10);
        // The run is stopped and the state set by hand instead of waiting for a crash, so the loss
        // comes after the same ten frames each time.
        mController->StopLevel();
        GameStateManager::SetState(GameState::LevelFailed);
        Frame();
    }
};

/// The fixture levels, the second one marked difficult.
std::optional<std::string> DifficultSecondLevel(const std::string& name)
{
    // Just the level list is replaced. Any other name still reads the fixture's own file, so the
    // levels themselves stay playable.
    if (name != "level_info")
        return test::ReadFixtureLevel(name);
    // Levels count from zero, so the entry with the difficulty is level 1. Level 0 has no such
    // field, which lets a test switch between a marked and an unmarked level.
    return std::string(R"({"levels": [
        {"narrative": "A clear road", "radius": 0.7, "shapeColor": ["#5ED3F3", "#3A7BD5"], "shapeShadowColor": "#0B1E4A66"},
        {"narrative": "One spike", "radius": 0.75, "shapeColor": ["#FFB46B", "#FF5E62"], "shapeShadowColor": "#5A101066",
         "difficulty": "difficult"}]})");
}
} // namespace

TEST_F(PostGameRunScreenTest, HiddenUntilARunEnds)
{
    EXPECT_FALSE(Screen().Owner().ActiveSelf());
    // The figure exists while the screen is shown: it is made on showing and destroyed on hiding,
    // so there is none before the first run ends.
    EXPECT_EQ(Screen().Player(), nullptr);
}

TEST_F(PostGameRunScreenTest, AfterASuccessItShowsTheNextLevelWithTheNextSymbolAndStartsANewRun)
{
    Win();
    ASSERT_TRUE(Screen().Owner().ActiveInHierarchy());
    // The profile counts from zero and the text from one: after the win the current level is 1 and
    // the screen reads "Level 2".
    EXPECT_EQ(ProfileState::CurrentLevel(), 1);
    EXPECT_EQ(Screen().mCurrentLevel->GetText(), "Level 2");
    EXPECT_EQ(Screen().mLevelNarrative->GetText(), "One spike");
    // The two symbols are switched by enabling their components, the celebration effects by
    // activating their objects, hence the different checks.
    EXPECT_TRUE(Screen().mNext->IsEnabled());
    EXPECT_FALSE(Screen().mRetry->IsEnabled());
    EXPECT_TRUE(Screen().mBubbles->ActiveSelf());
    EXPECT_TRUE(Screen().mRays->ActiveSelf());
    ASSERT_NE(Screen().Player(), nullptr);
    // As a child of the start button the figure is placed in the button's space, which the size
    // test further down relies on.
    EXPECT_EQ(Screen().Player()->GetTransform().Parent(), &Screen().mStartLevelButton->GetTransform());
    // The next level's colours are already in place.
    EXPECT_EQ(Screen().mLevelMap->GetColor(), mContext->Colors().Color1());
    // The title takes the second colour only as far as it reads on the first, which is the card's
    // colour. Comparing with ReadableOn keeps this true for any fixture colours.
    EXPECT_EQ(Screen().mCurrentLevel->GetColor(),
              PostGameRunScreen::ReadableOn(mContext->Colors().Color2(), mContext->Colors().Color1()));

    // Drops what the run logged, so the events looked for below come from the button press.
    TakeEvents();
    // Raise calls the button's listeners directly, without a press going through the event system,
    // so neither layout nor hit testing plays a part here.
    mPostRun.StartButton->OnClick.Raise();
    EXPECT_TRUE(Saw("click:levelSuccessScreen:startLevelButton"));
    EXPECT_TRUE(Saw("startButton:New"));
    Frame();
    EXPECT_EQ(GameStateManager::GetTopLevelState(), GameState::InGame);
    EXPECT_FALSE(Screen().Owner().ActiveSelf());
    EXPECT_EQ(Screen().Player(), nullptr) << "hiding destroys the figure";
}

TEST_F(PostGameRunScreenTest, AfterAFailureItShowsTheSameLevelWithTheRetrySymbolAndRetries)
{
    Fail();
    ASSERT_TRUE(Screen().Owner().ActiveInHierarchy());
    EXPECT_EQ(Screen().mCurrentLevel->GetText(), "Level 2");
    EXPECT_TRUE(Screen().mRetry->IsEnabled());
    EXPECT_FALSE(Screen().mNext->IsEnabled());
    EXPECT_FALSE(Screen().mBubbles->ActiveSelf());
    EXPECT_FALSE(Screen().mRays->ActiveSelf());
    EXPECT_NE(Screen().Player(), nullptr);

    TakeEvents();
    mPostRun.StartButton->OnClick.Raise();
    // Both the reported location and the mode follow the outcome. After a win the same button
    // reports levelSuccessScreen and asks for New.
    EXPECT_TRUE(Saw("click:levelFailedScreen:startLevelButton"));
    EXPECT_TRUE(Saw("startButton:Retry"));
    EXPECT_TRUE(Saw("started:Retry"));
}

TEST_F(PostGameRunScreenTest, ADifficultLevelBlinksItsTagAndMovesTheStatisticsButtonRight)
{
    // The level data and the statistics check are replaced before the state change that shows the
    // screen, so its first showing already uses them. The check gets the zero-based index, so 1 is
    // the difficult level.
    LevelData::ResetInstance(&DifficultSecondLevel);
    Screen().mHasStatisticsForLevel = [](int level) { return level == 1; };
    ProfileState::SetCurrentLevel(1);
    GameStateManager::ResetToState(GameState::LevelFailed);
    Frame();

    engine::SceneObject& stats = Screen().mStatisticsButton->Owner();
    EXPECT_TRUE(Screen().mDifficultTag->Owner().ActiveSelf());
    EXPECT_EQ(stats.GetTransform().Parent(), &Screen().mStatisticsButtonHolderRight->Owner().GetTransform());
    EXPECT_TRUE(stats.ActiveSelf());
    // On for 0.6 s, off for 0.4 s.
    const struct
    {
        // Time to advance before this check, on top of the earlier steps, not a time since the
        // screen appeared.
        float seconds;
        float alpha;
    } blink[] = {{0.3f, 1}, {0.4f, 0}, {0.25f, 0}, {0.1f, 1}, {0.5f, 1}};
    // The steps add up to 0.3, 0.7, 0.95, 1.05 and 1.55 s. In a cycle of one second that is 0.3
    // (on), 0.7 and 0.95 (off), then 0.05 and 0.55 of the next (on). Each lies at least 0.05 s
    // from a switch, which leaves room for the frame run beforehand.
    for (const auto& step : blink)
    {
        Seconds(step.seconds);
        // An exact comparison works because the tag jumps between alpha 1 and 0 without fading.
        EXPECT_EQ(Screen().mDifficultTag->GetColor().a, step.alpha) << "phase " << Screen().BlinkPhase();
    }

    // No frame runs between this and the checks, so the visible screen has to follow a change of
    // level at once.
    ProfileState::SetCurrentLevel(0);
    EXPECT_FALSE(Screen().mDifficultTag->Owner().ActiveSelf());
    EXPECT_EQ(stats.GetTransform().Parent(), &Screen().mStatisticsButtonHolderCenter->Owner().GetTransform());
    EXPECT_FALSE(stats.ActiveSelf()) << "no statistics for this level";

    TakeEvents();
    // The button is hidden at this level, but Raise still reaches its listeners, so the click
    // report can be checked here.
    mPostRun.StatisticsButton->OnClick.Raise();
    EXPECT_TRUE(Saw("click:levelFailedScreen:statisticsButton"));
}

TEST_F(PostGameRunScreenTest, ComingBackFromTheLevelSelectorReplaysTheFigureAndRunsTheQueueAgain)
{
    CountingController controller;
    Screen().SetFailureNotificationControllers({&controller});
    Fail();
    // Losing the run shows the screen once, and each showing asks the failure controllers once.
    EXPECT_EQ(controller.Asked, 1);
    engine::SceneObject* firstFigure = Screen().Player();
    ASSERT_NE(firstFigure, nullptr);

    mPostRun.LevelSelectButton->OnClick.Raise();
    EXPECT_TRUE(Saw("click:levelFailedScreen:levelSelectButton"));
    // Pushing keeps LevelFailed underneath, so the pop below brings back the same outcome and with
    // it the failure queue. The screen hides and returns within these calls, without needing a
    // frame.
    GameStateManager::PushState(GameState::LevelSelection);
    EXPECT_FALSE(Screen().Owner().ActiveSelf());
    EXPECT_EQ(Screen().Player(), nullptr);
    Frame();
    GameStateManager::PopState();
    EXPECT_TRUE(Screen().Owner().ActiveSelf());
    EXPECT_NE(Screen().Player(), nullptr);
    EXPECT_EQ(controller.Asked, 2);
    EXPECT_EQ(Screen().mCurrentLevel->GetText(), "Level 2");
}

TEST_F(PostGameRunScreenTest, TheFigureDrawsOverTheCardAndUnderThePopupCanvas)
{
    // The popup layer as start-up builds it: a canvas on the same layer, sorted above the screens,
    // whose mask covers the screen while a popup is open.
    engine::Canvas& popups = engine::CreateCanvas(*mWorld, "PopupCanvas", mCanvasObject->Layer());
    popups.SetSortingOrder(POPUP_CANVAS_SORTING_ORDER);
    engine::Image& mask = theme::MakeMask(popups.Owner());
    Fail();
    ASSERT_NE(Screen().Player(), nullptr);

    // One probe sits on the card and one on the popup mask, the two layers the figure has to lie
    // between.
    Probe(Screen().mLevelMap->Owner(), Screen().mLevelMap->SortingOrder(), "card");
    Probe(mask.Owner(), mask.SortingOrder(), "popup");
    std::vector<engine::Renderer*> parts;
    // The renderers are collected before any probe joins the figure. A probe is a Renderer too, so
    // searching later would return probes along with the real parts.
    Screen().Player()->GetComponentsInChildren(parts, true);
    ASSERT_FALSE(parts.empty());
    for (engine::Renderer* part : parts)
        Probe(part->Owner(), part->SortingOrder(), "figure:" + part->Owner().Name());

    // The null device lets the scene renderer walk the world without a graphics device, which is
    // enough because just the order is checked.
    engine::NullRenderDevice device;
    engine::Renderer2D renderer(device);
    engine::SceneRenderer scene(renderer);
    scene.Render(*mWorld, 1.0f);
    // Every camera that sees the layer draws the same order; the first pass is enough.
    const std::size_t probes = parts.size() + 2;
    // Must hold before the slice below, since stepping past the end of mDrawn would be undefined
    // behaviour. The count is one probe per figure part plus the card and the mask.
    ASSERT_GE(mDrawn.size(), probes);
    const std::vector<std::string> pass(mDrawn.begin(), mDrawn.begin() + std::ptrdiff_t(probes));
    EXPECT_EQ(pass.front(), "card");
    EXPECT_EQ(pass.back(), "popup");
    // The parts keep their order among themselves: far limbs before the body, near limbs after.
    auto at = [&pass](const std::string& name)
    { return std::find(pass.begin(), pass.end(), name) - pass.begin(); };
    // The helper gives a name's index in the pass. A name that was not drawn gets pass.size(),
    // which is behind all the others.
    EXPECT_LT(at("figure:LegL"), at("figure:Head"));
    EXPECT_LT(at("figure:Head"), at("figure:LegR"));
    mWorld->Destroy(&popups.Owner());
}

TEST_F(PostGameRunScreenTest, TheFigureStandsInsideTheCircleBelowTheStartButtonAtAReadableSize)
{
    for (bool success : {true, false})
    {
        if (success)
            Win();
        else
            Fail();
        engine::SceneObject* figure = Screen().Player();
        ASSERT_NE(figure, nullptr);
        // Sizes are read straight from the rectangles, so the layout has to be up to date first.
        mCanvasObject->GetComponent<engine::Canvas>()->RefreshLayout();
        // All in the start button's space: it sits in the circle's centre and holds the figure.
        const engine::Vec2 circle = Screen().mCircle->Owner().GetComponent<engine::RectTransform>()->Size();
        // The shorter side is the diameter of the largest circle that fits, should the rectangle
        // not be square.
        const float diameter = std::min(circle.x, circle.y);
        // Half the height is the radius. With the origin in the centre, the lower rim is at -inner
        // and the button's lower edge at -button.
        const float inner =
            Screen().mInnerCircle->Owner().GetComponent<engine::RectTransform>()->Size().y * 0.5f;
        const float button =
            Screen().mStartLevelButton->GetComponent<engine::RectTransform>()->Size().y * 0.5f;
        const engine::Transform& t = figure->GetTransform();
        const float feet = t.LocalPosition().y;
        // The rig is about one unit tall, drawn GAME_FIGURE_SCALE times that.
        const float height = t.LocalScale().y * runner::GAME_FIGURE_SCALE;
        // The figure should be 17% of the diameter tall, give or take 2%: with a diameter of 600
        // that means a height between 90 and 114.
        EXPECT_NEAR(height, diameter * 0.17f, diameter * 0.02f) << "success " << success;
        EXPECT_EQ(t.LocalPosition().x, 0) << "success " << success;
        EXPECT_GT(feet, -inner) << "inside the rim, success " << success;
        // Standing, its head stays under the button; lying, it keeps clear of the rim.
        if (success)
            EXPECT_LT(feet + height, -button);
        else
            EXPECT_GT(feet, -inner + height * 0.5f);
        EXPECT_LT(feet, -button) << "success " << success;
        // Returns to the title so that the failed round starts with the screen hidden and builds
        // its own figure.
        GameStateManager::ResetToState(GameState::Title);
    }
}

TEST_F(PostGameRunScreenTest, TheCelebrationStaysOnTheCard)
{
    Win();
    for (engine::SceneObject* effect : {Screen().mRays, Screen().mBubbles})
    {
        ASSERT_TRUE(effect->ActiveInHierarchy());
        engine::RectMask* mask = nullptr;
        // Starts at the effect itself and climbs until it meets the nearest mask. Reaching the top
        // without one leaves null, which the assert below reports.
        for (engine::SceneObject* o = effect; o && !mask; o = o->Parent())
            mask = o->GetComponent<engine::RectMask>();
        ASSERT_NE(mask, nullptr) << effect->Name();
        // A mask that is present but does not clip drawing would let the effect spill over the
        // card.
        EXPECT_TRUE(mask->ClipsDrawing());
        engine::Vec2 clipMin, clipMax, card[4];
        ASSERT_TRUE(mask->GetClipWorldRect(clipMin, clipMax));
        Screen().mLevelMap->GetRectTransform().GetWorldCorners(card);
        // Corners 0 and 2 are opposite, the minimum and the maximum. With the clip rectangle
        // inside the card on all four sides, whatever the effects draw stays on it.
        EXPECT_GE(clipMin.x, card[0].x) << effect->Name();
        EXPECT_GE(clipMin.y, card[0].y) << effect->Name();
        EXPECT_LE(clipMax.x, card[2].x) << effect->Name();
        EXPECT_LE(clipMax.y, card[2].y) << effect->Name();
    }
}

TEST(PostGameRunScreenColours, TheTitleKeepsTheSecondColourOnlyWhereItReads)
{
    const engine::Color navy = Gld::LevelInfo::ColorFromString("#1A4E9A");
    const engine::Color green = Gld::LevelInfo::ColorFromString("#40CFA0");
    const engine::Color orange = Gld::LevelInfo::ColorFromString("#F89A1E");
    const engine::Color yellow = Gld::LevelInfo::ColorFromString("#FFD400");
    const engine::Color night = Gld::LevelInfo::ColorFromString("#141830");
    const engine::Color ink = Gld::LevelInfo::ColorFromString("#30355A");
    const engine::Color mint = Gld::LevelInfo::ColorFromString("#C8F5E0");
    const struct
    {
        engine::Color text, card;
        bool kept;
    } cases[] = {{navy, mint, true},
                 {navy, green, false}, // 3.9:1, below what every text must reach
                 {yellow, orange, false},
                 {ink, night, false},
                 {yellow, night, true}};
    for (const auto& c : cases)
    {
        const engine::Color title = PostGameRunScreen::ReadableOn(c.text, c.card);
        // ReadableOn returns the text colour unchanged when it reads well enough, so equality
        // tells a kept colour from a replaced one.
        EXPECT_EQ(title == c.text, c.kept) << c.text.r << " " << c.card.r;
        // Holds for kept and replaced colours alike: a replacement has to reach the same ratio.
        EXPECT_GE(PostGameRunScreen::ContrastRatio(title, c.card), 4.5f);
    }
    // A replacement is a shade of the card: deeper on a light card, paler on a dark one.
    EXPECT_LT(PostGameRunScreen::ReadableOn(yellow, orange).r, orange.r);
    // Comparing red is enough for these cards: night has 0x14, or 20 of 255, so a paler shade must
    // have more, while orange has 0xF8, or 248, and a deeper one less.
    EXPECT_GT(PostGameRunScreen::ReadableOn(ink, night).r, night.r);
}

TEST(PostGameRunScreenColours, EveryShippedLevelsTitleReadsOnItsCardAndItsCircleIsClean)
{
    // Reads the game's own level list from the source assets, not the fixture's, so a new level
    // with poorly chosen colours fails here.
    std::ifstream in(std::string(LOOPWAY_SOURCE_ASSETS) + "/level_info.json", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    auto parsed = Gld::ParseLevelsInfo("level_info", text.str());
    ASSERT_TRUE(parsed.Ok()) << parsed.error;
    for (std::size_t i = 0; i < parsed.value->levels.size(); ++i)
    {
        const Gld::LevelInfo& level = parsed.value->levels[i];
        const engine::Color card = level.GetShapeColor(0), rim = level.GetShapeColor(1);
        const engine::Color title = PostGameRunScreen::ReadableOn(rim, card);
        // The bar is 3:1, lower than the 4.5:1 asked of the pairs above. EXPECT lets the loop go
        // on, so one run names each failing level, counted from one as on the screen.
        EXPECT_GE(PostGameRunScreen::ContrastRatio(title, card), 3.0f) << "level " << i + 1;
        // Opaque, and neither the card's colour nor the rim's, so the rim reads as a ring.
        const engine::Color inner = PostGameRunScreen::InnerCircleColor(card, rim);
        EXPECT_EQ(inner.a, 1.0f) << "level " << i + 1;
        EXPECT_NE(inner, rim) << "level " << i + 1;
        EXPECT_NE(inner, card) << "level " << i + 1;
    }
}
