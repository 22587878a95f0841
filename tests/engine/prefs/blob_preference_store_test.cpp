/*
 * Runs BlobPreferenceStore over an in-memory storage whose texts live in a Shelf owned by the
 * test, so one store can be dropped and another opened on the same data, as a later session would.
 * ShelfStorage borrows the Shelf, and the tests flip its refusal switches and inspect its texts
 * and write count directly. Reports are collected by an ErrorCapture, which must exist before the
 * action that is expected to log.
 */
#include "engine/core/log.h"
#include "engine/prefs/blob_preference_store.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

using loopway::engine::BlobPreferenceStore;
using loopway::engine::BlobStorage;
using loopway::engine::Log;
using loopway::engine::LogLevel;
using loopway::engine::PreferenceValue;

namespace
{
// A browser's storage in miniature: named texts, with switches for a full or locked storage.
struct Shelf
{
    std::map<std::string, std::string> Texts;
    // Counts accepted writes; a refused one returns before the increment.
    int Writes = 0;
    bool RefuseWrites = false;
    bool RefuseSetAside = false;
};

// Holds a reference, so the Shelf must outlive each store opened on it. Several storages may share
// one Shelf, which is how the tests reopen it.
class ShelfStorage final : public BlobStorage
{
  public:
    explicit ShelfStorage(Shelf& shelf) : mShelf(shelf) {}
    std::optional<std::string> Read() override
    {
        auto it = mShelf.Texts.find("prefs");
        return it == mShelf.Texts.end() ? std::nullopt : std::optional(it->second);
    }
    bool Write(std::string_view blob) override
    {
        if (mShelf.RefuseWrites)
            return false;
        ++mShelf.Writes;
        mShelf.Texts["prefs"] = std::string(blob);
        return true;
    }
    // Moves the blob rather than copying it: once "prefs" is erased, a later Read finds nothing
    // and a new store starts empty. A refusal leaves both texts as they were and gives its reason
    // through error.
    std::optional<std::string> SetAside(std::string_view blob, std::string& error) override
    {
        if (mShelf.RefuseSetAside)
        {
            error = "storage is full";
            return std::nullopt;
        }
        mShelf.Texts["prefs.corrupt"] = std::string(blob);
        mShelf.Texts.erase("prefs");
        return "prefs.corrupt";
    }
    std::string Describe() const override { return "shelf 'prefs'"; }

  private:
    Shelf& mShelf;
};

std::unique_ptr<BlobPreferenceStore> Open(Shelf& shelf)
{
    return BlobPreferenceStore::Open(std::make_unique<ShelfStorage>(shelf));
}

// Swaps in its own log sink and puts the previous one back when destroyed. The sink captures this,
// so the object has to stay where it was built for as long as the sink is installed.
class ErrorCapture
{
  public:
    ErrorCapture()
    {
        mPrevious = Log::SetSink(
            [this](LogLevel level, std::string_view, std::string_view message)
            {
                // The view is copied into a string because Lines is read after the log call has
                // returned.
                if (level >= LogLevel::Warning)
                    Lines.emplace_back(message);
            });
    }
    ~ErrorCapture() { Log::SetSink(std::move(mPrevious)); }
    std::vector<std::string> Lines;

  private:
    Log::Sink mPrevious;
};
} // namespace

TEST(BlobPreferenceStore, EveryChangeIsWrittenThroughAndReadBackByTheNextSession)
{
    Shelf shelf;
    {
        auto store = Open(shelf);
        EXPECT_TRUE(store->Set("level", PreferenceValue(12)));
        EXPECT_EQ(shelf.Writes, 1);
        EXPECT_TRUE(store->Set("volume", PreferenceValue(0.35f)));
        EXPECT_TRUE(store->Set("skin", PreferenceValue(std::string("Pirate \"Ünlü\""))));
        EXPECT_TRUE(store->Set("gone", PreferenceValue(1)));
        EXPECT_TRUE(store->DeleteKey("gone"));
        EXPECT_TRUE(store->Set("level", PreferenceValue(std::string("13")))); // a key changes its type
        // Five Set calls and one DeleteKey make six writes, so each change reached storage by
        // itself, the retyped key and the deletion included.
        EXPECT_EQ(shelf.Writes, 6);
        // The tab closes here: nothing is flushed on the way out.
    }
    auto next = Open(shelf);
    EXPECT_EQ(next->Get("level"), PreferenceValue(std::string("13")));
    EXPECT_EQ(next->Get("volume"), PreferenceValue(0.35f));
    EXPECT_EQ(next->Get("skin"), PreferenceValue(std::string("Pirate \"Ünlü\"")));
    EXPECT_FALSE(next->HasKey("gone"));
    EXPECT_TRUE(next->DeleteAll());
    EXPECT_FALSE(Open(shelf)->HasKey("volume"));
}

TEST(BlobPreferenceStore, AnUnusableBlobIsSetAsideReportedAndReplacedByAFreshStore)
{
    // Each text fails in its own way: broken JSON, an array at the root, no marker, a marker of 2,
    // no values, a string where a number belongs, two types for one key, and 4294967296, which is
    // 2^32 and does not fit in 32 bits.
    const char* blobs[] = {
        "{not json",
        "[1, 2]",
        R"({"values": {}})",
        R"({"loopwayPreferences": 2, "values": {}})",
        R"({"loopwayPreferences": 1})",
        R"({"loopwayPreferences": 1, "values": {"a": {"i": "three"}}})",
        R"({"loopwayPreferences": 1, "values": {"a": {"i": 1, "s": "x"}}})",
        R"({"loopwayPreferences": 1, "values": {"a": {"i": 4294967296}}})",
    };
    for (const char* blob : blobs)
    {
        Shelf shelf;
        shelf.Texts["prefs"] = blob;
        ErrorCapture log;
        auto store = Open(shelf);
        // An assertion, because the checks below index the first line.
        ASSERT_EQ(log.Lines.size(), 1u) << blob;
        EXPECT_NE(log.Lines[0].find("shelf 'prefs' are not a usable store"), std::string::npos)
            << log.Lines[0];
        EXPECT_NE(log.Lines[0].find("moved them to 'prefs.corrupt'"), std::string::npos) << log.Lines[0];
        EXPECT_EQ(shelf.Texts["prefs.corrupt"], blob);
        EXPECT_FALSE(store->HasKey("a"));
        EXPECT_TRUE(store->Set("a", PreferenceValue(1)));
        // The first store is still open here, so the value can come only from what Set has already
        // written.
        EXPECT_EQ(Open(shelf)->Get("a"), PreferenceValue(1)) << blob;
        EXPECT_EQ(shelf.Texts["prefs.corrupt"], blob) << "the set-aside copy is never touched";
    }
}

TEST(BlobPreferenceStore, ABlobThatCannotBeSetAsideIsNeverOverwritten)
{
    Shelf shelf;
    shelf.Texts["prefs"] = "{half a blob";
    shelf.RefuseSetAside = true;
    ErrorCapture log;
    auto store = Open(shelf);
    ASSERT_EQ(log.Lines.size(), 1u);
    EXPECT_NE(log.Lines[0].find("could not be moved aside: storage is full"), std::string::npos)
        << log.Lines[0];
    EXPECT_FALSE(store->IsDurable());
    // Set answers true although nothing reaches storage: with the old blob still in place the
    // store works from memory, and the write count stays at 0.
    EXPECT_TRUE(store->Set("level", PreferenceValue(3))); // this session still plays on
    EXPECT_EQ(store->Get("level"), PreferenceValue(3));
    EXPECT_EQ(shelf.Texts["prefs"], "{half a blob");
    EXPECT_EQ(shelf.Writes, 0);
}

TEST(BlobPreferenceStore, ARefusedWriteIsReportedAndNotPretendedKept)
{
    Shelf shelf;
    auto store = Open(shelf);
    // One accepted write comes first, so that the refused changes have a stored value to fall back
    // to.
    ASSERT_TRUE(store->Set("level", PreferenceValue(2)));
    shelf.RefuseWrites = true;
    ErrorCapture log;
    EXPECT_FALSE(store->Set("level", PreferenceValue(3)));
    EXPECT_FALSE(store->Set("coins", PreferenceValue(50)));
    EXPECT_FALSE(store->DeleteKey("level"));
    EXPECT_FALSE(store->DeleteAll());
    // One line for each of the four refused changes; the accepted Set came before the capture
    // began.
    EXPECT_EQ(log.Lines.size(), 4u);
    // What the store answers is what storage holds.
    EXPECT_EQ(store->Get("level"), PreferenceValue(2));
    EXPECT_FALSE(store->HasKey("coins"));
    shelf.RefuseWrites = false;
    EXPECT_EQ(Open(shelf)->Get("level"), PreferenceValue(2));
}
