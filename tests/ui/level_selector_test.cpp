/*
 * Drives the level selection screen the way the game does: a state push shows it, ProfileState
 * decides which levels are open, and simulated touches press its buttons. The fixture records
 * clicks, button sounds and state changes, and the tests compare those records and the cells'
 * material colours with what the level data and profile call for. Level indices are zero-based
 * here, while the numbers on the buttons and in the reported names start at one, so index 3 is
 * levelButton_4. A separate test at the end renders one level picture through a null device and
 * inspects the draw calls and shader values.
 */
#include "ui/level_selector.h"

#include "../engine/ui/ui_test_world.h"
#include "../progression/prefs_fixture.h"
#include "content/ui/level_selector_layout.h"
#include "engine/render/null_render_device.h"
#include "engine/render/scene_renderer.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "game/level_data.h"
#include "game/popup_behaviour.h"
#include "game/ui_event_dispatcher.h"
#include "progression/profile_state.h"
#include "ui/grid_layout.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace loopway::test
{
namespace
{
using engine::Color;
using engine::TouchPhase;
using engine::Vec2;

/// The level selection screen on its own canvas over the shipped levels, above the title.
class LevelSelectorTest : public PrefsFixture
{
  protected:
    // The profile, state stack and level data are shared by the whole process, so each is reset
    // before the screen is built. The screen is built before the stack goes to Title, so it starts
    // out hidden and sees later state changes as it would in the game. The level count is asserted
    // because tests address cells by fixed index.
    void SetUp() override
    {
        PrefsFixture::SetUp();
        GameStateManager::ClearStateStack();
        LevelData::ResetInstance();
        ASSERT_TRUE(LevelData::Instance().IsValid());
        ASSERT_GE(LevelData::Instance().LevelCount(), 12);
        mUi = std::make_unique<engine::testing::UiTestWorld>();
        mLayout = BuildLevelSelectorScreen(*mUi->canvas, {});
        mClickHandle = UiEventDispatcher::OnClick.Add(
            [this](const ClickInfo& click) { mClicks.push_back(click.location + ":" + click.buttonName); });
        mSoundHandle = ButtonSound::OnPlay.Add([this] { ++mSounds; });
        mStateHandle =
            GameStateManager::OnStateChanged.Add([this](GameState state) { mStates.push_back(state); });
        GameStateManager::ResetToState(GameState::Title);
        mUi->Frame();
    }
    // The three handlers capture this fixture and sit in events that outlive it, so they are
    // removed first. Otherwise a later test's click or state change would write into a destroyed
    // object. The screen goes before the state stack and level data it was built on are reset.
    void TearDown() override
    {
        UiEventDispatcher::OnClick.Remove(mClickHandle);
        ButtonSound::OnPlay.Remove(mSoundHandle);
        GameStateManager::OnStateChanged.Remove(mStateHandle);
        mUi.reset();
        GameStateManager::ClearStateStack();
        LevelData::ResetInstance();
        PrefsFixture::TearDown();
    }

    // Pushes the state rather than activating the root by hand, so the screen's own reaction to
    // the state is what gets tested.
    void Open()
    {
        GameStateManager::PushState(GameState::LevelSelection);
        mUi->Frame();
    }
    LevelSelector& Selector() { return *mLayout.Selector; }
    // at() throws for an index with no cell, which includes any index before the first showing,
    // when the list is still empty.
    engine::SceneObject& Cell(int i) { return *Selector().ButtonCells().at(std::size_t(i)); }
    // Returned by reference, so a test can compare the addresses of two cells' materials as well
    // as read their values.
    engine::Material& Picture(int i)
    {
        return *Cell(i)
                    .FindChild(LevelSelector::LEVEL_BUTTON_PATH)
                    ->GetComponent<LevelButtonImage>()
                    ->GetMaterial();
    }
    /// The three colours of level i's picture: first gradient colour, second, shadow.
    std::vector<Color> Colours(int i)
    {
        // Each lookup is dereferenced without a check, so all three properties must have been set
        // on the material.
        engine::Material& m = Picture(i);
        return {*m.GetVector("_GradientColor1"), *m.GetVector("_GradientColor2"),
                *m.GetVector("_ShadowColor")};
    }
    // Keeps the same order as Colours, so the two lists can be compared as a whole.
    static std::vector<Color> LevelColours(int i)
    {
        const Gld::LevelInfo& info = LevelData::Instance().GetLevelInfo(i);
        return {info.GetShapeColor(0), info.GetShapeColor(1), info.GetShadowColor()};
    }
    // A locked picture uses one colour for both gradient ends and the shadow, hence the same value
    // three times.
    static std::vector<Color> Locked()
    {
        const Color c = LevelSelector::LOCKED_LEVEL_SHAPE_COLOR;
        return {c, c, c};
    }
    // Corners 0 and 2 lie diagonally opposite each other, so their average is the centre whatever
    // the object's pivot.
    static Vec2 WorldCentre(engine::SceneObject& object)
    {
        Vec2 c[4];
        object.GetComponent<engine::RectTransform>()->GetWorldCorners(c);
        return (c[0] + c[2]) * 0.5f;
    }
    // The layout is refreshed first, because a change since the last frame could leave the corners
    // out of date and send the touch to the wrong place.
    Vec2 ScreenCentre(engine::SceneObject& object)
    {
        mUi->canvas->RefreshLayout();
        return mUi->canvas->WorldToScreen(WorldCentre(object));
    }
    // Press and release land on the same point in successive frames, so the gesture is a click and
    // not a drag. The last frame, with no touch given, lets the screen respond before the test
    // looks.
    void Tap(engine::SceneObject& object)
    {
        const Vec2 at = ScreenCentre(object);
        mUi->Frame(TouchPhase::Began, at);
        mUi->Frame(TouchPhase::Ended, at);
        mUi->Frame();
    }
    // Compares centres in world space, so the ring need not share a parent with the cell. A failed
    // ASSERT leaves only this helper; the calling test carries on and is still marked as failed.
    void ExpectRingOn(int i)
    {
        mUi->canvas->RefreshLayout();
        ASSERT_TRUE(mLayout.Ring->Owner().ActiveSelf());
        const Vec2 ring = WorldCentre(mLayout.Ring->Owner()), cell = WorldCentre(Cell(i));
        EXPECT_NEAR(ring.x, cell.x, 0.01f) << "ring on cell " << i;
        EXPECT_NEAR(ring.y, cell.y, 0.01f) << "ring on cell " << i;
    }

    // Owns the canvas and everything built on it. The pointers in mLayout lead into that world and
    // are not valid once this is reset.
    std::unique_ptr<engine::testing::UiTestWorld> mUi;
    LevelSelectorLayout mLayout;
    // Each entry is the click's location and button name joined by a colon, in the order reported.
    std::vector<std::string> mClicks;
    std::vector<GameState> mStates;
    int mSounds = 0;
    engine::EventHandle mClickHandle, mSoundHandle, mStateHandle;
};
} // namespace

// Building is put off until the first showing, and later showings must reuse the cells.
TEST_F(LevelSelectorTest, IsHiddenAndUnbuiltUntilFirstShownThenBuiltOnce)
{
    EXPECT_FALSE(mLayout.Root->ActiveSelf());
    EXPECT_FALSE(Selector().IsInitialized());
    EXPECT_TRUE(Selector().ButtonCells().empty());

    Open();
    EXPECT_TRUE(mLayout.Root->ActiveSelf());
    ASSERT_EQ(int(Selector().ButtonCells().size()), LevelData::Instance().LevelCount());
    // The address identifies the cell: had the second showing rebuilt the list, this pointer would
    // no longer match. The child count at the end also catches a second set added beside the
    // first.
    engine::SceneObject* first = &Cell(0);

    GameStateManager::PopState();
    mUi->Frame();
    EXPECT_FALSE(mLayout.Root->ActiveSelf());
    Open();
    EXPECT_EQ(&Cell(0), first) << "the cells are kept for the life of the screen";
    EXPECT_EQ(int(mLayout.Grid->mGrid->Owner().ChildCount()), LevelData::Instance().LevelCount());
}

TEST_F(LevelSelectorTest, AFreshInstallShowsLevelOneColouredTheRestGreyAndTheRingOnOne)
{
    Open();
    EXPECT_EQ(Colours(0), LevelColours(0));
    for (int i = 1; i < LevelData::Instance().LevelCount(); ++i)
        EXPECT_EQ(Colours(i), Locked()) << "level " << i + 1;
    ExpectRingOn(0);
    // Each cell carries its number and shows its track's size; each has its own material.
    for (int i : {0, 9, 119 % LevelData::Instance().LevelCount()})
    {
        // The loop takes the first cell, the tenth and index 119, wrapped by the remainder so that
        // it stays in range: with 100 levels it would be index 19.
        std::vector<engine::Text*> texts;
        Cell(i).GetComponentsInChildren<engine::Text>(texts);
        ASSERT_FALSE(texts.empty());
        for (engine::Text* text : texts)
            EXPECT_EQ(text->GetText(), std::to_string(i + 1));
        const float r = LevelData::Instance().GetLevelInfo(i).radius;
        // The track's radius is used directly as the scale of the cell's first child, equal on
        // both axes.
        EXPECT_EQ(Cell(i).Child(0).GetTransform().LocalScale(), (Vec2{r, r})) << "level " << i + 1;
    }
    // With one shared material, unlocking a single level would recolour other cells too.
    EXPECT_NE(&Picture(0), &Picture(1));
}

// Every change here is made while the screen is open and checked without another Open, so the
// screen has to react to the profile's changes by itself.
TEST_F(LevelSelectorTest, TheBuiltScreenFollowsTheBestAndCurrentLevel)
{
    Open();
    // Clearing level 5 makes level 6 current, and its button turns coloured.
    ProfileState::SetCurrentLevel(5);
    // Index 5 is level 6. Setting it as current also raised the best level from 0 to 5, so index 5
    // is coloured and index 6 is the first still locked.
    EXPECT_EQ(Colours(5), LevelColours(5));
    EXPECT_EQ(Colours(6), Locked());
    ExpectRingOn(5);

    // Replaying an earlier level moves only the ring.
    ProfileState::SetCurrentLevel(2);
    EXPECT_EQ(Colours(5), LevelColours(5));
    ExpectRingOn(2);

    // A best level that moves by more than one, either way, redraws every lock it passes.
    ProfileState::SetBestLevel(9);
    for (int i = 6; i <= 9; ++i)
        EXPECT_EQ(Colours(i), LevelColours(i)) << "level " << i + 1;
    // Going from 9 down to 3 must lock 4 to 9 again and leave 3 open, since a level is unlocked
    // when its index is at most the best level.
    ProfileState::SetBestLevel(3);
    for (int i = 4; i <= 9; ++i)
        EXPECT_EQ(Colours(i), Locked()) << "level " << i + 1;
    EXPECT_EQ(Colours(3), LevelColours(3));

    // The game completed: every level unlocked, nothing beyond the last is touched.
    const int count = LevelData::Instance().LevelCount();
    // The count is one past the last index, so a redraw that ran up to the best level itself would
    // reach for a cell that does not exist.
    ProfileState::SetBestLevel(count);
    EXPECT_EQ(Colours(count - 1), LevelColours(count - 1));
    EXPECT_FALSE(LevelSelector::IsLevelLocked(count - 1));
}

TEST_F(LevelSelectorTest, ClicksOnLevelsAndTheCloseButton)
{
    struct Case
    {
        const char* name;
        int bestLevel;
        int click; // cell index, or -1 for the close button
        int currentAfter;
        bool closes;
        std::vector<std::string> clicks;
    };
    // The best level is the boundary: with best 4, index 4 opens, while with best 2, index 5 stays
    // locked and its tap leaves no click, sound or state change.
    const Case cases[] = {
        {"a locked level does nothing", 2, 5, 0, false, {}},
        {"an unlocked level becomes current and closes",
         4,
         3,
         3,
         true,
         {"levelSelectionScreen:levelButton_4"}},
        {"the best level itself is unlocked", 4, 4, 4, true, {"levelSelectionScreen:levelButton_5"}},
        {"the close button only closes", 4, -1, 0, true, {"levelSelectionScreen:closeButton"}},
    };
    for (const Case& c : cases)
    {
        // The case before may have changed the profile and the state stack, so both are set afresh
        // for each one.
        ProfileState::SetCurrentLevel(0);
        ProfileState::SetBestLevel(c.bestLevel);
        GameStateManager::ResetToState(GameState::Title);
        Open();
        // Cleared after opening, so that only what the tap causes is counted.
        mClicks.clear();
        mSounds = 0;
        Tap(c.click < 0 ? mLayout.CloseButton->Owner() : Cell(c.click));
        EXPECT_EQ(ProfileState::CurrentLevel(), c.currentAfter) << c.name;
        EXPECT_EQ(GameStateManager::GetTopLevelState(),
                  c.closes ? GameState::Title : GameState::LevelSelection)
            << c.name;
        EXPECT_EQ(mLayout.Root->ActiveSelf(), !c.closes) << c.name;
        EXPECT_EQ(mSounds, c.closes ? 1 : 0) << c.name;
        EXPECT_EQ(mClicks, c.clicks) << c.name;
    }
}

// The handlers are called directly, with no frame after the pop, to reproduce a click that arrives
// once the state has already gone. A handler that popped without checking the top state would
// remove Title.
TEST_F(LevelSelectorTest, AClickAfterTheScreenWasLeftDoesNotPopTheScreenBelow)
{
    ProfileState::SetBestLevel(5);
    Open();
    GameStateManager::PopState(); // the back button, earlier in the same frame
    mStates.clear();
    Selector().OnLevelButtonClicked(2);
    Selector().OnCloseButtonClicked();
    EXPECT_EQ(GameStateManager::States(), std::vector<GameState>{GameState::Title});
    EXPECT_TRUE(mStates.empty());
    EXPECT_TRUE(mClicks.empty());
}

TEST_F(LevelSelectorTest, ShowingScrollsTheCurrentLevelIntoTheMiddleOfTheView)
{
    ProfileState::SetBestLevel(60);
    ProfileState::SetCurrentLevel(60);
    Open();
    const engine::Rect view = mLayout.ScrollView->Viewport()->GetRect();
    mUi->canvas->RefreshLayout();
    // The cell's centre is converted into the viewport's own space so that it can be compared with
    // the viewport's rectangle. The checks ask for more than one row height of room above and
    // below, not for the exact middle.
    const Vec2 cell =
        mLayout.ScrollView->Viewport()->GetTransform().InverseTransformPoint(WorldCentre(Cell(60)));
    const float rowHeight = mLayout.Grid->CalculateButtonCellHeight();
    EXPECT_GT(cell.y, view.Min.y + rowHeight);
    EXPECT_LT(cell.y, view.Max.y - rowHeight);
    ExpectRingOn(60);

    // Back on the first level, the list is at its top again the next time it is shown.
    ProfileState::SetCurrentLevel(0);
    GameStateManager::PopState();
    Open();
    // A normalized position of 1 is the top of the list and 0 the bottom.
    EXPECT_NEAR(mLayout.ScrollView->VerticalNormalizedPosition(), 1, 1e-4f);
}
} // namespace loopway::test

namespace loopway::test
{
TEST(LevelButtonImage, DrawsTheLevelShaderQuadSizedForTheTargetOrAFlatDiscWithoutIt)
{
    engine::testing::UiTestWorld ui({1080, 1920}); // 160 dpi; the null device below is as large
    engine::NullRenderDevice device{1080, 1920};
    engine::Renderer2D renderer{device};
    engine::SceneRenderer scene{renderer};
    engine::RectTransform& holder = ui.Rect({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {200, 200});
    // The half scale makes the 200-unit picture 100 pixels wide, so a shader value worked out
    // without the object's scale would come out twice too large.
    holder.GetTransform().SetLocalScale({0.5f, 0.5f});
    engine::RectTransform& picture = engine::CreateUiObject(holder.Owner(), "LevelButton");
    picture.StretchToParent();
    LevelButtonImage& image = picture.Owner().AddComponent<LevelButtonImage>();
    const engine::ShaderHandle levelShader = device.CreateShader("level", "v", "f");
    auto material = std::make_shared<engine::Material>(levelShader, engine::BlendMode::Premultiplied);
    material->SetFloat("_Radius", 0.8f);
    material->SetColor("_GradientColor1", {1, 0, 0, 1});
    image.SetMaterial(material);

    // Runs a UI frame so the layout is current, then renders into a fresh device frame. The
    // records are copied out because the second call starts the device's list again.
    const auto draw = [&]
    {
        ui.Frame();
        device.BeginFrame();
        scene.Render(ui.world, 1);
        return std::vector<engine::DrawRecord>(device.Draws().begin(), device.Draws().end());
    };
    std::vector<engine::DrawRecord> draws = draw();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].Shader, levelShader);
    EXPECT_EQ(draws[0].Blend, engine::BlendMode::Premultiplied);
    // Six indices are the two triangles of a single quad.
    EXPECT_EQ(draws[0].IndexCount, 6);
    // Half the 200-unit rect is one plane unit; scaled by a half and one pixel per unit at 160 dpi.
    EXPECT_FLOAT_EQ(*material->GetFloat("_WorldToInches"), 100 * 0.5f / 160);
    // The plane unit above came to 50 pixels, or 0.3125 inch. A pixel is 0.00625 inch and does not
    // depend on the picture's scale.
    EXPECT_FLOAT_EQ(*material->GetFloat("_PixelsToInches"), 1.0f / 160);

    // No level program: flat vector shapes through the renderer's own shader.
    material->SetShader({});
    draws = draw();
    ASSERT_FALSE(draws.empty());
    for (const engine::DrawRecord& d : draws)
        EXPECT_NE(d.Shader, levelShader);
}
} // namespace loopway::test
