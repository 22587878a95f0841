// The skin selection screen as the player uses it: opened over the title, its grid in display order
// (Astronaut only with missions on), pictures for unlocked and locked skins, the frame on the worn
// skin, and taps on unlocked and locked cells and on the close button.

#include "ui/skin_selector.h"

#include "skin_ui_fixture.h"
#include "ui/grid_layout.h"
#include "ui/locked_skin_info_popup.h"

#include <gtest/gtest.h>

using namespace loopway;

namespace
{
// Drives the skin selection screen through game states and real taps, and reads the result from
// the built cells, the skin state and the logged clicks.
class SkinSelectorTest : public test::SkinUiFixture
{
  protected:
    SkinSelector& Selector() { return *mSelection.Selector; }
    void Open()
    {
        // Pushing the state shows the screen over the one below. The frame after it lets the
        // layout settle before positions are read or tapped.
        GameStateManager::PushState(GameState::SkinSelection);
        mWorld->RunFrame(DT);
    }
    engine::SceneObject& Cell(Skin skin)
    {
        // Needs a skin that the grid offers. ButtonCell gives null for one left out, so the test
        // without missions asks ButtonCell directly.
        engine::SceneObject* cell = Selector().ButtonCell(skin);
        EXPECT_NE(cell, nullptr) << SkinUtils::SkinNameFromSkin(skin);
        return *cell;
    }
    engine::TextureHandle ShownPicture(Skin skin)
    {
        return Cell(skin).FindChild(SkinSelector::THUMBNAIL_PATH)->GetComponent<engine::Image>()->Texture();
    }
    engine::SceneObject& CellButton(Skin skin) { return *Cell(skin).FindChild("Holder/Button"); }
    /// The centre of the highlight and of a cell, in screen pixels.
    bool HighlightIsOn(Skin skin)
    {
        // Both centres are compared in screen pixels, because the frame and the cell need not
        // share a parent. Less than one pixel apart on each axis allows for rounding.
        const engine::Vec2 frame = ScreenCentre(*mScreens, Selector().mHighlight->Owner());
        const engine::Vec2 cell = ScreenCentre(*mScreens, Cell(skin));
        return std::abs(frame.x - cell.x) < 1 && std::abs(frame.y - cell.y) < 1;
    }
    // Each cell object carries its skin's name, so the order of the grid's children is the display
    // order.
    std::vector<std::string> CellNames()
    {
        std::vector<std::string> names;
        for (std::size_t i = 0; i < Selector().mGrid->ChildCount(); ++i)
            names.push_back(Selector().mGrid->Child(i).Name());
        return names;
    }
};
} // namespace

TEST_F(SkinSelectorTest, BuiltOnFirstShowingInDisplayOrderWithPicturesAndTheFrameOnTheWornSkin)
{
    // Unlocked before the screen is built, so there is an unseen skin for the opening to clear.
    SkinState::UnlockSkin(Skin::Ninja);
    Build();
    EXPECT_FALSE(mSelection.Root->ActiveSelf());
    // Building the layout does not fill the grid. That waits for the first showing.
    EXPECT_FALSE(Selector().IsInitialized());
    ASSERT_TRUE(SkinState::HasUnseenSkins());

    Open();
    EXPECT_TRUE(mSelection.Root->ActiveSelf());
    std::vector<std::string> expected;
    expected.reserve(SkinUtils::SKIN_ORDER.size());
    for (Skin s : SkinUtils::SKIN_ORDER)
        expected.emplace_back(SkinUtils::SkinNameFromSkin(s));
    EXPECT_EQ(CellNames(), expected);
    for (Skin s : SkinUtils::SKIN_ORDER)
    {
        SCOPED_TRACE(SkinUtils::SkinNameFromSkin(s));
        // Default needs no unlocking, so with Ninja two skins show their own picture and the rest
        // share the locked one.
        const bool unlocked = s == Skin::Default || s == Skin::Ninja;
        EXPECT_EQ(ShownPicture(s), unlocked ? Picture(s) : engine::TextureHandle{LOCKED_PICTURE});
        EXPECT_EQ(Cell(s).FindChild(SkinSelector::LOCK_PATH)->ActiveSelf(), !unlocked);
        EXPECT_EQ(Cell(s).FindChild(SkinSelector::NAME_PATH)->GetComponent<engine::Text>()->GetText(),
                  mSkins.SkinNames[std::size_t(s)]);
    }
    EXPECT_TRUE(HighlightIsOn(Skin::Default));
    EXPECT_FALSE(SkinState::HasUnseenSkins()) << "opening the screen marks every skin seen";

    // Leaving hides it; a later unlock refreshes its cell on the built screen.
    GameStateManager::PopState();
    EXPECT_FALSE(mSelection.Root->ActiveSelf());
    // The screen is hidden here, yet its cell has to change without being opened again, so the
    // built screen must still react to unlocks.
    SkinState::UnlockSkin(Skin::Pirate);
    EXPECT_EQ(ShownPicture(Skin::Pirate), Picture(Skin::Pirate));
    EXPECT_FALSE(Cell(Skin::Pirate).FindChild(SkinSelector::LOCK_PATH)->ActiveSelf());
    Open();
    // Filling the grid again on the second opening would double the number of cells.
    EXPECT_EQ(Selector().mGrid->ChildCount(), std::size_t(SkinUtils::SKIN_COUNT)) << "built once";
}

TEST_F(SkinSelectorTest, MissionsOffOffersTwentyFiveSkinsAndAStoredAstronautReadsAsDefault)
{
    SetMissions(false);
    // Writes the stored name directly, as if Astronaut had been worn while missions were still on.
    engine::Preferences::SetString(SkinState::CURRENT_SKIN_KEY, "Astronaut");
    Build();
    Open();
    // All skins but Astronaut. With missions on, the grid holds SKIN_COUNT cells, as the first
    // test checks.
    EXPECT_EQ(Selector().mGrid->ChildCount(), 25u);
    EXPECT_EQ(Selector().ButtonCell(Skin::Astronaut), nullptr);
    EXPECT_EQ(SkinState::CurrentSkin(), Skin::Default);
    EXPECT_TRUE(HighlightIsOn(Skin::Default));
}

TEST_F(SkinSelectorTest, AnUnlockedCellWearsTheSkinLeavesTheScreenAndIsReported)
{
    SkinState::UnlockSkin(Skin::YellowNinja);
    Build();
    Open();
    TapScreen(CellButton(Skin::YellowNinja));
    EXPECT_EQ(SkinState::CurrentSkin(), Skin::YellowNinja);
    // The screen takes its own state off the stack, leaving just the title that was below it.
    EXPECT_EQ(GameStateManager::States(), std::vector<GameState>{GameState::Title});
    EXPECT_FALSE(mSelection.Root->ActiveSelf());
    // The report names the skin in the button's name, so one event tells which cell was tapped.
    EXPECT_EQ(mClicks, std::vector<std::string>{"skinSelectionScreen/skinButton_YellowNinja"});
    EXPECT_EQ(mSounds, 1);

    Open();
    // The grid is not rebuilt, so the frame has to move to the new skin when the screen is shown
    // again.
    EXPECT_TRUE(HighlightIsOn(Skin::YellowNinja));
}

TEST_F(SkinSelectorTest, ALockedCellExplainsHowToUnlockAndKeepsTheWornSkin)
{
    // A skin other than Default is worn, so a fall back to Default would show up as a change.
    SkinState::UnlockSkin(Skin::Ninja);
    SkinState::SetCurrentSkin(Skin::Ninja);
    Build();
    Open();
    TapScreen(CellButton(Skin::Pirate));
    ASSERT_TRUE(mLayer.manager->IsOpen(Popup::LockedSkinInfo));
    EXPECT_EQ(mPopups.LockedInfo->mSkinName->GetText(), mSkins.SkinNames[std::size_t(Skin::Pirate)]);
    EXPECT_EQ(mPopups.LockedInfo->mRequiredAction->GetText(),
              mSkins.RequiredActions[std::size_t(Skin::Pirate)]);
    EXPECT_EQ(SkinState::CurrentSkin(), Skin::Ninja);
    EXPECT_EQ(GameStateManager::GetTopLevelState(), GameState::SkinSelection);
    // Tapping a locked cell opens the popup but is not reported as a click.
    EXPECT_TRUE(mClicks.empty());

    // The popup's mask keeps the grid from being pressed; OK closes it and the screen stays.
    TapScreen(CellButton(Skin::Ninja));
    // Had the tap reached the cell, Ninja would have been chosen and the screen left, as for any
    // unlocked skin.
    EXPECT_TRUE(mLayer.manager->IsOpen(Popup::LockedSkinInfo));
    TapPopup(*mPopups.OkButton);
    EXPECT_FALSE(mLayer.manager->IsAnyPopupOpen());
    EXPECT_EQ(GameStateManager::GetTopLevelState(), GameState::SkinSelection);
    EXPECT_TRUE(HighlightIsOn(Skin::Ninja));
}

TEST_F(SkinSelectorTest, TheCloseButtonReturnsToTheScreenBelow)
{
    Build();
    // With another screen than the title underneath, the check can tell going back one state from
    // jumping to the title.
    GameStateManager::ResetToState(GameState::LevelFailed);
    Open();
    TapScreen(mSelection.CloseButton->Owner());
    EXPECT_EQ(GameStateManager::States(), std::vector<GameState>{GameState::LevelFailed});
    EXPECT_EQ(mClicks, std::vector<std::string>{"skinSelectionScreen/closeButton"});
    EXPECT_EQ(SkinState::CurrentSkin(), Skin::Default);
}

TEST_F(SkinSelectorTest, OpeningScrollsTheWornSkinIntoView)
{
    // The last skins of the list sit below the visible window until the screen scrolls to them.
    for (Skin s : {Skin::KingScreamNinja, Skin::DizzyDude})
        SkinState::UnlockSkin(s);
    // The worn skin is the one the screen scrolls to, so it has to be set before the opening.
    SkinState::SetCurrentSkin(Skin::KingScreamNinja);
    Build();
    Open();
    const engine::Rect view = [&]
    {
        engine::Vec2 c[4];
        // Corners 0 and 2 are the opposite ends of the visible window, which makes them the
        // rectangle's minimum and maximum.
        mSelection.ScrollView->GetWorldCorners(c);
        return engine::Rect{c[0], c[2]};
    }();
    engine::Vec2 c[4];
    Cell(Skin::KingScreamNinja).GetComponent<engine::RectTransform>()->GetWorldCorners(c);
    // Only the vertical range matters, as the list scrolls up and down. One unit of slack on each
    // side absorbs rounding.
    EXPECT_GE(c[0].y, view.Min.y - 1);
    EXPECT_LE(c[2].y, view.Max.y + 1);
    // And the tap lands on it.
    TapScreen(CellButton(Skin::DizzyDude));
    // DizzyDude was unlocked above because a locked cell would open the popup and leave the worn
    // skin as it was. The change also shows that the cell can be hit at its scrolled place.
    EXPECT_EQ(SkinState::CurrentSkin(), Skin::DizzyDude);
}
