// The credits: the project and every library and font the game ships with, each with its licence,
// in table order from the shipped data file, the list as tall as its rows; and one clear error with
// an empty list for a broken file.

#include "ui/credits_popup.h"

#include "content/ui/credits_popup_layout.h"
#include "content/ui/popup_layer.h"
#include "engine/io/resources.h"
#include "engine/scene/world.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/popup_manager.h"
#include "game/ui_event_dispatcher.h"
#include "progression/prefs_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

using namespace loopway;

namespace
{
// Loads the credits table either from the shipped assets or from a file written for the case, and
// checks it as popup rows or as the flat list that LoadCredits returns. The shipped table goes
// through the whole popup: building, opening, reopening and closing. The hand-made files call the
// loader alone and judge it by its result and its log lines, so the log is cleared before each
// load.
std::string TextOf(engine::SceneObject& row, const char* child)
{
    return row.FindChild(child)->GetComponent<engine::Text>()->GetText();
}

class CreditsPopupTest : public test::PrefsFixture
{
  protected:
    void TearDown() override
    {
        // The assets directory is a global setting; resetting it lets the next test find the
        // shipped file again.
        engine::Resources::SetAssetsDirectory({});
        PrefsFixture::TearDown();
    }
    void UseAssets(const std::string& credits)
    {
        // One folder per process: ctest runs this fixture's tests side by side.
        const auto dir =
            std::filesystem::path(::testing::TempDir()) / ("credits_assets_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        // The folder is reused within a process, so a file from an earlier call would otherwise
        // stand in for the missing one that an empty argument asks for.
        std::filesystem::remove(dir / "credits.json");
        // The stream is a temporary and closes at the end of this statement, so the text is on
        // disk before anything loads it.
        if (!credits.empty())
            std::ofstream(dir / "credits.json") << credits;
        engine::Resources::SetAssetsDirectory(dir);
    }
};
} // namespace

TEST_F(CreditsPopupTest, ListsTheProjectAndWhatItShipsWithAndTheirLicences)
{
    engine::World world;
    PopupLayer layer = BuildPopupLayer(world, world.Layers().Add("Popups", 20));
    CreditsPopupLayout credits = BuildCreditsPopup(layer);
    layer.manager->OpenPopup(Popup::Credits);

    const std::vector<engine::SceneObject*>& rows = credits.Popup->Rows();
    ASSERT_FALSE(rows.empty());
    std::vector<std::pair<std::string, std::string>> shown;
    for (engine::SceneObject* row : rows)
    {
        EXPECT_EQ(&row->GetTransform().Parent()->Owner(), credits.Popup->mContents);
        shown.emplace_back(TextOf(*row, "LeftText"), TextOf(*row, "RightText"));
    }
    EXPECT_EQ(shown[0].first, "Loopway");
    // A name that is not in the table yields a readable text instead of a crash, and the failed
    // search below prints it.
    const auto detailOf = [&](const std::string& name)
    {
        for (const auto& [left, right] : shown)
            if (left == name)
                return right;
        return std::string("(not listed)");
    };
    const std::pair<const char*, const char*> shipped[] = {{"SDL2", "zlib"},
                                                           {"nlohmann/json", "MIT"},
                                                           {"stb", "Public domain"},
                                                           {"SQLite", "Public domain"},
                                                           {"DejaVu fonts", "Bitstream Vera"}};
    // The licence is searched for within the detail, which may therefore say more than its name.
    for (const auto& [name, licence] : shipped)
        EXPECT_NE(detailOf(name).find(licence), std::string::npos) << name << ": " << detailOf(name);
    EXPECT_EQ(CountLines(engine::LogLevel::Error), 0);
    // The list is as tall as its rows (it scrolls when they outgrow the window).
    const float height = credits.Popup->mContents->GetComponent<engine::RectTransform>()->SizeDelta().y;
    // The padding counts twice, once at each end of the list.
    EXPECT_FLOAT_EQ(height,
                    credits_layout::ROW_HEIGHT * float(rows.size()) + 2 * credits.Popup->mListPadding);

    // Reopening builds nothing more.
    layer.manager->ClosePopup();
    layer.manager->OpenPopup(Popup::Credits);
    EXPECT_EQ(credits.Popup->Rows().size(), shown.size());

    std::vector<std::string> clicks;
    auto handle = UiEventDispatcher::OnClick.Add([&](const ClickInfo& c)
                                                 { clicks.push_back(c.location + "/" + c.buttonName); });
    credits.Popup->OnCloseButtonClicked();
    // The dispatcher outlives this test and the callback refers to the local list, so it must be
    // removed before that list goes away.
    UiEventDispatcher::OnClick.Remove(handle);
    EXPECT_FALSE(layer.manager->IsAnyPopupOpen());
    EXPECT_EQ(clicks, std::vector<std::string>{"creditsPopup/closeButton"});
}

TEST_F(CreditsPopupTest, ATextLongerThanARowIsCutWithOneWarning)
{
    // A megabyte of name (ten used to hold the window for seconds) is laid out as one row's worth.
    UseAssets("{\"rows\": [[\"" + std::string(1'000'000, 'x') + "\", \"MIT\"], [\"Zo\xC3\xAB\", \"" +
              std::string(79, 'y') + "\xC3\xAB and more\"]]}"); // the second detail is cut inside the ë
    mLog.clear();
    const std::vector<std::string> loaded = CreditsPopup::LoadCredits();
    // The list is flat, left and right text in turn, so two rows give four entries. The assertion
    // stops the test before the indexing below.
    ASSERT_EQ(loaded.size(), 4u);
    EXPECT_EQ(loaded[0], std::string(80, 'x') + "...");
    EXPECT_EQ(loaded[1], "MIT");
    EXPECT_EQ(loaded[2], "Zo\xC3\xAB");
    // The 79 letters are followed by a two-byte ë at bytes 80 and 81. A cut at 80 bytes would
    // split it, so the whole character goes and 79 letters remain.
    EXPECT_EQ(loaded[3], std::string(79, 'y') + "...");
    EXPECT_EQ(CountLines(engine::LogLevel::Error), 0);
    // One warning for each shortened text: the name in row 0 and the detail in row 1. The
    // assertion also guarantees that the log has a first line to read.
    ASSERT_EQ(CountLines(engine::LogLevel::Warning), 2);
    EXPECT_NE(mLog.front().message.find("row 0 is 1000000 bytes long"), std::string::npos)
        << mLog.front().message;
}

TEST_F(CreditsPopupTest, ABrokenCreditsFileIsReportedOnceAndLeavesTheListEmpty)
{
    std::string tooMany = "[";
    // Counting up to and including MAX_ROWS builds one row too many, 65 by the message expected
    // below.
    for (std::size_t i = 0; i <= CreditsPopup::MAX_ROWS; ++i)
        tooMany += std::string(i ? "," : "") + R"(["a", "b"])";
    tooMany += "]";
    struct Case
    {
        std::string file;
        std::string fault; // empty: the file is good
    };
    // Rows are numbered from 0, so the lone "Bob" is row 1. One bad row empties the whole table,
    // even after a good row 0, while a pair of empty strings is still a valid row.
    const Case cases[] = {
        {"", "credits.json"},
        {"{ not json", "not a JSON object"},
        {"[1, 2]", "not a JSON object"},
        {R"({"names": []})", "\"rows\" is missing"},
        {R"({"rows": []})", "holds 0 rows"},
        {R"({"rows": )" + tooMany + "}", "holds 65 rows"},
        {R"({"rows": [["Ada", "Engine"], ["Bob"]]})", "row 1 is not a pair of strings"},
        {R"({"rows": [["Ada", 3]]})", "row 0 is not a pair of strings"},
        {R"({"rows": [["Ada", "Engine"], ["", ""]]})", ""},
    };
    for (const Case& c : cases)
    {
        // Cut to 80 characters, so that the file with too many rows does not flood the failure
        // message.
        SCOPED_TRACE(c.file.substr(0, 80));
        mLog.clear();
        UseAssets(c.file);
        const std::vector<std::string> table = CreditsPopup::LoadCredits();
        if (c.fault.empty())
        {
            EXPECT_EQ(CountLines(engine::LogLevel::Error), 0);
            EXPECT_EQ(table, (std::vector<std::string>{"Ada", "Engine", "", ""}));
            continue;
        }
        // Exactly one line, so a fault may not be reported again by a later step of the loading.
        EXPECT_EQ(CountLines(engine::LogLevel::Error), 1);
        EXPECT_TRUE(LogContains("credits.json")) << "the error names the file";
        EXPECT_TRUE(LogContains(c.fault));
        EXPECT_TRUE(table.empty());
    }
}
