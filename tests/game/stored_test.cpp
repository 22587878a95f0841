/*
 * Exercises the typed layer that keeps booleans, enums, records and dates as plain integers and
 * text in preferences. The tests separate three outcomes on reading: a good value is returned, a
 * missing one gives the fallback without logging, and an unreadable one gives the fallback with a
 * warning while the stored text stays. The fixture's mLog supplies the lines that are counted.
 */
#include "game/stored.h"

#include "game/skin.h"
#include "progression/prefs_fixture.h"

#include <gtest/gtest.h>

using namespace loopway;
using loopway::engine::LocalDateTime;
using loopway::engine::LogLevel;
using loopway::engine::Preferences;

namespace
{
// The field names double as the JSON keys used in the texts below, so renaming a field changes
// what can be read back.
struct Record
{
    int count = 0;
    std::vector<std::string> names;
    // Compares both fields, letting whole records be checked in one expectation.
    bool operator==(const Record&) const = default;
};
LOOPWAY_STORED_RECORD(Record, count, names)

class StoredTest : public test::PrefsFixture
{
};
} // namespace

TEST_F(StoredTest, BooleansAreTrueForAnyIntButZero)
{
    struct Case
    {
        int stored;
        bool expected;
    };
    const Case cases[] = {{0, false}, {1, true}, {-1, true}, {2, true}, {1000, true}};
    for (const Case& c : cases)
    {
        Preferences::SetInt("flag", c.stored);
        // Passes the opposite of the expected value as fallback, so returning the fallback by
        // mistake cannot pass.
        EXPECT_EQ(Stored::GetBool("flag", !c.expected), c.expected) << c.stored;
    }
    EXPECT_TRUE(Stored::GetBool("missing", true));
    EXPECT_FALSE(Stored::GetBool("missing", false));
    Stored::SetBool("flag", true);
    EXPECT_EQ(Preferences::GetInt("flag"), 1);
    Stored::SetBool("flag", false);
    // 7 would be returned for an absent key; 0 shows that false is really stored.
    EXPECT_EQ(Preferences::GetInt("flag", 7), 0);
}

TEST_F(StoredTest, ValuesRoundTrip)
{
    Stored::SetEnum("skin", SkinUtils::SkinNameFromSkin(Skin::Pirate));
    EXPECT_EQ(Preferences::GetString("skin"), "Pirate");
    EXPECT_EQ(Stored::GetEnum("skin", Skin::Default, SkinUtils::SkinFromSkinName), Skin::Pirate);

    const Record record{3, {"Default", "Ninja"}};
    Stored::SetRecord("record", record);
    EXPECT_EQ(Stored::GetRecord("record", Record{}), record);

    // A leap day one second before its last, plus 750,000 microseconds, so the stored text shows
    // that the fraction is cut and not rounded up to 59.
    const LocalDateTime when = *LocalDateTime::FromCivil(2024, 2, 29, 23, 59, 58, 750'000);
    Stored::SetDate("when", when);
    EXPECT_EQ(Preferences::GetString("when"), "2024-02-29T23:59:58");
    EXPECT_EQ(Stored::GetDate("when"), when.AddSeconds(-0.75)); // whole seconds are kept
    EXPECT_EQ(CountLines(LogLevel::Warning), 0);
}

TEST_F(StoredTest, MissingValuesGiveTheFallbackSilently)
{
    // Angel differs from the default skin, so this shows the caller's fallback being used.
    EXPECT_EQ(Stored::GetEnum("skin", Skin::Angel, SkinUtils::SkinFromSkinName), Skin::Angel);
    Preferences::SetString("emptySkin", "");
    EXPECT_EQ(Stored::GetEnum("emptySkin", Skin::Angel, SkinUtils::SkinFromSkinName), Skin::Angel);
    EXPECT_EQ(Stored::GetRecord("record", Record{9, {}}), (Record{9, {}}));
    EXPECT_EQ(Stored::GetDate("when"), std::nullopt);
    EXPECT_EQ(Stored::GetDate("when", LocalDateTime::MinValue()), LocalDateTime::MinValue());
    // Stricter than counting warnings: no line of any level may be logged for a missing value.
    EXPECT_TRUE(mLog.empty());
}

TEST_F(StoredTest, MissingRecordFieldsKeepTheirDefaults)
{
    Preferences::SetString("record", "{}");
    // Readable text without fields gives a default record, not the fallback, so the 5 and "x" must
    // not appear. The fallback is for text that is absent or unreadable.
    EXPECT_EQ(Stored::GetRecord("record", Record{5, {"x"}}), Record{});
    // The unknown field is ignored, and names, which is absent, stays empty.
    Preferences::SetString("record", R"({"count": 4, "extra": true})");
    EXPECT_EQ(Stored::GetRecord("record", Record{}), (Record{4, {}}));
    EXPECT_EQ(CountLines(LogLevel::Warning), 0);
}

// Unreadable stored text: the fallback, one warning naming the key, and the text left as it was.
TEST_F(StoredTest, UnreadableValuesFallBackWarnOnceAndKeepTheText)
{
    struct Case
    {
        const char* key;
        const char* text;
        // Hides the value type, so enums, records and dates can share one table; true means the
        // fallback came back.
        std::function<bool()> readsFallback;
    };
    const Case cases[] = {
        {"skinKey", "NotASkin",
         []
         { return Stored::GetEnum("skinKey", Skin::Default, SkinUtils::SkinFromSkinName) == Skin::Default; }},
        {"skinCase", "pirate",
         [] {
             // Names are matched by exact case: "Pirate" would be read, "pirate" is not.
             return Stored::GetEnum("skinCase", Skin::Default, SkinUtils::SkinFromSkinName) == Skin::Default;
         }},
        {"recordJunk", "{not json",
         [] {
             return Stored::GetRecord("recordJunk", Record{1, {}}) == Record{1, {}};
         }},
        {"recordType", R"({"count": "three"})",
         [] {
             return Stored::GetRecord("recordType", Record{1, {}}) == Record{1, {}};
         }},
        {"recordArray", "[1, 2]",
         [] {
             // Valid JSON, but an array where an object is needed.
             return Stored::GetRecord("recordArray", Record{1, {}}) == Record{1, {}};
         }},
        {"recordElement", R"({"count": 2, "names": ["Ninja", 7]})",
         [] {
             // The count of 2 is fine and only one name is wrong, yet the whole record is refused;
             // a half-filled record with count 2 would fail here.
             return Stored::GetRecord("recordElement", Record{1, {}}) == Record{1, {}};
         }},
        {"recordFraction", R"({"count": 2.5})",
         [] {
             // 2.5 is refused rather than cut to 2.
             return Stored::GetRecord("recordFraction", Record{1, {}}) == Record{1, {}};
         }},
        {"recordRange", R"({"count": 9999999999})",
         [] {
             // 9999999999 is above 2147483647, the largest 32-bit int, and must be refused rather
             // than wrapped.
             return Stored::GetRecord("recordRange", Record{1, {}}) == Record{1, {}};
         }},
        {"dateJunk", "yesterday",
         [] { return Stored::GetDate("dateJunk", LocalDateTime::MinValue()) == LocalDateTime::MinValue(); }},
        {"dateCulture", "3/14/2024 9:26:53 AM", [] { return !Stored::GetDate("dateCulture").has_value(); }},
        {"dateRange", "2024-02-30T10:00:00", [] { return !Stored::GetDate("dateRange").has_value(); }},
    };
    for (const Case& c : cases)
    {
        // Makes the count below belong to this case alone, and the front line its warning.
        mLog.clear();
        Preferences::SetString(c.key, c.text);
        EXPECT_TRUE(c.readsFallback()) << c.key;
        EXPECT_TRUE(c.readsFallback()) << c.key; // read again: still the fallback, no second warning
        // Stops the test on a wrong count, so front() is not called on an empty log.
        ASSERT_EQ(CountLines(LogLevel::Warning), 1) << c.key;
        // Searches for the key with its quotes, so a longer name containing it does not match.
        EXPECT_NE(mLog.front().message.find(std::string("\"") + c.key + "\""), std::string::npos)
            << mLog.front().message;
        EXPECT_EQ(Preferences::GetString(c.key), c.text) << "stored text must be left alone: " << c.key;
    }
}

TEST_F(StoredTest, ANewUnreadableTextWarnsAgainAndAGoodWriteReplacesIt)
{
    Preferences::SetString("when", "junk");
    Stored::GetDate("when");
    // Same key, different text. The warning is held back only for text already reported, so two
    // texts give two warnings.
    Preferences::SetString("when", "other junk");
    Stored::GetDate("when");
    EXPECT_EQ(CountLines(LogLevel::Warning), 2);

    const LocalDateTime when = *LocalDateTime::FromCivil(2025, 1, 2, 3, 4, 5);
    Stored::SetDate("when", when);
    EXPECT_EQ(Stored::GetDate("when"), when);
}
