// The credits: 44 rows in table order with 10 spacers, names from the shipped data file, and one clear
// error with an empty-names fallback for a broken file.

#include "ui/credits_popup.h"

#include "analytics/ui_event_dispatcher.h"
#include "content/ui/credits_popup_layout.h"
#include "content/ui/popup_layer.h"
#include "engine/io/resources.h"
#include "engine/scene/world.h"
#include "engine/ui/text.h"
#include "progression/prefs_fixture.h"
#include "ui/popup_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

using namespace loopway;

namespace
{
std::string TextOf(engine::SceneObject& row, const char* child)
{
    return row.FindChild(child)->GetComponent<engine::Text>()->GetText();
}

class CreditsPopupTest : public test::PrefsFixture
{
  protected:
    void TearDown() override
    {
        engine::Resources::SetAssetsDirectory({});
        PrefsFixture::TearDown();
    }
    void UseAssets(const std::string& credits)
    {
        // One folder per process: ctest runs this fixture's tests side by side.
        const auto dir =
            std::filesystem::path(::testing::TempDir()) / ("credits_assets_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        std::filesystem::remove(dir / "credits.json");
        if (!credits.empty())
            std::ofstream(dir / "credits.json") << credits;
        engine::Resources::SetAssetsDirectory(dir);
    }
};
} // namespace

TEST_F(CreditsPopupTest, ShowsFortyFourRowsInTableOrderWithTenSpacers)
{
    engine::World world;
    PopupLayer layer = BuildPopupLayer(world, world.Layers().Add("Popups", 20));
    CreditsPopupLayout credits = BuildCreditsPopup(layer);
    layer.manager->OpenPopup(Popup::Credits);

    const std::vector<engine::SceneObject*>& rows = credits.Popup->Rows();
    ASSERT_EQ(rows.size(), 44u);
    int spacers = 0;
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        const std::string name = TextOf(*rows[i], "LeftText");
        const std::string role = TextOf(*rows[i], "RightText");
        EXPECT_EQ(role, CreditsPopup::ROLES[i]) << i;
        EXPECT_EQ(&rows[i]->GetTransform().Parent()->Owner(), credits.Popup->mContents);
        if (role.empty())
        {
            ++spacers;
            EXPECT_EQ(name, "") << "spacer row " << i + 1;
        }
        else
            EXPECT_EQ(name, "The Loopway Team") << "row " << i + 1;
    }
    EXPECT_EQ(spacers, 10);
    EXPECT_EQ(TextOf(*rows[0], "RightText"), "Game Designer");
    EXPECT_EQ(TextOf(*rows[23], "RightText"), "Chief Strategy and M&A Officer");
    EXPECT_EQ(TextOf(*rows[43], "RightText"), "Video Editor");
    EXPECT_EQ(CountLines(engine::LogLevel::Error), 0);

    // Reopening builds nothing more.
    layer.manager->ClosePopup();
    layer.manager->OpenPopup(Popup::Credits);
    EXPECT_EQ(credits.Popup->Rows().size(), 44u);

    std::vector<std::string> clicks;
    auto handle = UiEventDispatcher::OnClick.Add([&](const ClickInfo& c)
                                                 { clicks.push_back(c.location + "/" + c.buttonName); });
    credits.Popup->OnCloseButtonClicked();
    UiEventDispatcher::OnClick.Remove(handle);
    EXPECT_FALSE(layer.manager->IsAnyPopupOpen());
    EXPECT_EQ(clicks, std::vector<std::string>{"creditsPopup/closeButton"});
}

TEST_F(CreditsPopupTest, ANameLongerThanARowIsCutWithOneWarning)
{
    // Ten megabytes of name used to hold the window for seconds while the row laid it out.
    std::string names = "{\"names\": [\"" + std::string(10'000'000, 'x') + "\"";
    for (std::size_t i = 1; i < CreditsPopup::ROW_COUNT; ++i)
        names += i == 1   ? ", \"Zo\xC3\xAB\""
                 : i == 2 ? ", \"" + std::string(79, 'y') + "\xC3\xAB and more\"" // cut inside the ë
                          : ", \"Ada\"";
    UseAssets(names + "]}");
    mLog.clear();
    const std::vector<std::string> loaded = CreditsPopup::LoadNames();
    ASSERT_EQ(loaded.size(), CreditsPopup::ROW_COUNT);
    EXPECT_EQ(loaded[0], std::string(80, 'x') + "...");
    EXPECT_EQ(loaded[1], "Zo\xC3\xAB");
    EXPECT_EQ(loaded[2], std::string(79, 'y') + "...");
    EXPECT_EQ(CountLines(engine::LogLevel::Error), 0);
    ASSERT_EQ(CountLines(engine::LogLevel::Warning), 2);
    EXPECT_NE(mLog.front().message.find("name 0 is 10000000 bytes long"), std::string::npos)
        << mLog.front().message;
}

TEST_F(CreditsPopupTest, ABrokenNamesFileIsReportedOnceAndLeavesTheNamesEmpty)
{
    std::string fortyFour = "[";
    for (int i = 0; i < 44; ++i)
        fortyFour += std::string(i ? "," : "") + "\"Ada\"";
    fortyFour += "]";
    struct Case
    {
        std::string file;
        std::string fault; // empty: the file is good
    };
    const Case cases[] = {
        {"", "credits.json"},
        {"{ not json", "not a JSON object"},
        {"[1, 2]", "not a JSON object"},
        {R"({"people": []})", "\"names\" is missing"},
        {R"({"names": ["a", "b"]})", "holds 2 entries"},
        {R"({"names": [)" + std::string(43 * 5, ' ') + "]}", "holds 0 entries"},
        {"{\"names\": [1" + fortyFour.substr(6) + "}", "name 0 is not a string"},
        {"{\"names\": " + fortyFour + "}", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        mLog.clear();
        UseAssets(c.file);
        const std::vector<std::string> names = CreditsPopup::LoadNames();
        ASSERT_EQ(names.size(), CreditsPopup::ROW_COUNT);
        if (c.fault.empty())
        {
            EXPECT_EQ(CountLines(engine::LogLevel::Error), 0);
            EXPECT_EQ(names[0], "Ada");
            // Spacer rows stay empty whatever the data says.
            const std::vector<std::string> table = CreditsPopup::BuildCredits(names);
            EXPECT_EQ(table[2 * 16], "");
            EXPECT_EQ(table[2 * 17], "Ada");
            continue;
        }
        EXPECT_EQ(CountLines(engine::LogLevel::Error), 1);
        EXPECT_TRUE(LogContains("credits.json")) << "the error names the file";
        EXPECT_TRUE(LogContains(c.fault));
        for (const std::string& name : names)
            EXPECT_EQ(name, "");
    }
}
