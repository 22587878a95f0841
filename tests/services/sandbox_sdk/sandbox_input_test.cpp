// What the sandbox SDK reads from outside — its scenario file, its store on the player's machine, the
// native side's calls by name — is checked before use: a fault is one clear error naming the file (or
// the operation), the game falls back to its null services, and the stored file is left as it was.

#include "sandbox_fixture.h"

#include "services/sandbox_sdk/vela_event_system.h"
#include "services/vela/host_sync_delegate.h"

namespace loopway::test
{
namespace
{
class SandboxInputTest : public SandboxFixture
{
};
} // namespace

// Starts the game once per broken file and checks the same results each time: set-up fails, two
// errors are logged, the null services answer, the title screen still comes up and the file keeps
// its bytes.
TEST_F(SandboxInputTest, ABrokenSandboxStoreLeavesTheGameOnTheNullServicesAndTheFileUntouched)
{
    struct Case
    {
        const char* text;
        // The part of the message expected directly after the store's path and a colon.
        const char* fault;
    };
    // The rows go from unreadable text through a wrong top-level type to single bad fields. An
    // unknown key is refused as firmly as a wrong value, and so are an empty product identifier
    // and a negative achievement value.
    const Case cases[] = {
        {"{not json", "not valid JSON"},
        {"[1, 2]", "must be a JSON object"},
        {R"({"version": 2, "owned": []})", "\"version\": must be 1"},
        {R"({"version": 1, "owned": "noads"})", "\"owned\": must be a list of product identifiers"},
        {R"({"version": 1, "owned": [""]})", "\"owned\": must be a list of product identifiers"},
        {R"({"version": 1, "achievements": {"a": -5}})", "\"achievements\": must map"},
        {R"({"version": 1, "scores": {"board": "twelve"}})", "\"scores\": must map"},
        {R"({"version": 1, "coins": 99999})", "\"coins\": unknown key"},
        {"\xff\xfe\x00garbage", "not valid JSON"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        // Must come before the restart, because the store is read while the SDK is set up. The
        // scratch folder survives a restart, so the text is still there when the game starts.
        WriteFile(SandboxStore::FILE_NAME, c.text);
        // Drops the previous round's lines, which would otherwise spoil the count of two errors.
        mLog.clear();
        RestartSandbox();
        EXPECT_FALSE(mApp->IsVelaSetUp());
        EXPECT_EQ(CountLines(engine::LogLevel::Error), 2) << "the store's fault, then the set-up failure";
        EXPECT_TRUE(LogContains(StorePath() + ": " + c.fault));
        EXPECT_TRUE(LogContains("VELA failed to initialize."));
        EXPECT_EQ(IapService::Instance().GetItemPrice(IapItem::NoAds), "$0.01") << "the null store";
        // Gives the running game time in which a stray save would show up in the comparison below.
        Frames(30);
        EXPECT_EQ(ReadStore(), c.text) << "the file is never rewritten";
        EXPECT_EQ(Top(), GameState::Title);
    }
}

// Works on the parser alone, without starting the game. Each text has one fault, and the error
// must name the key, with a dotted path for nested ones such as "engagement.failure".
TEST_F(SandboxInputTest, ScenarioFaultsNameTheFileAndTheKey)
{
    struct Case
    {
        const char* text;
        const char* error;
    };
    // "purchse" and "dealy" are misspelt on purpose: a mistyped key has to be reported, not passed
    // over in silence.
    const Case cases[] = {
        {"{", "scenario.json: not valid JSON"},
        {"3", "scenario.json: must be a JSON object"},
        {R"({"purchse": "failed"})", R"(scenario.json: "purchse": unknown key)"},
        {R"({"purchase": "maybe"})",
         R"(scenario.json: "purchase": each outcome must be one of "success", "cancelled", "failed", "pending")"},
        {R"({"rewarded": []})", R"(scenario.json: "rewarded": must list at least one outcome)"},
        {R"({"adSeconds": -1})", R"(scenario.json: "adSeconds": must be between 0.1 and 60)"},
        {R"({"offline": "yes"})", R"(scenario.json: "offline": must be true or false)"},
        {R"({"engagement": {"failure": "sometimes"}})",
         R"(scenario.json: "engagement.failure": must be one of)"},
        {R"({"engagement": {"answerFile": "missing.json"}})",
         R"(scenario.json: "engagement.answerFile": cannot read)"},
        {R"({"engagement": {"dealy": 1}})", R"(scenario.json: "engagement.dealy": unknown key)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_FALSE(SandboxScenario::Parse(c.text, ScenarioPath(), error));
        // Searched for and not compared whole, because the message begins with the full path and
        // some rows give just the start of a longer text.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        // Searching backwards from position 0 can match at the very start only, so this is a
        // prefix test.
        EXPECT_EQ(error.rfind(ScenarioPath(), 0), 0u) << "the message starts with the file";
    }
    std::string error;
    // An outcome may be a single word or a list. Each take moves one step along the list and then
    // stays on the last entry, so "failed", "success" gives failed, success, success.
    std::optional<SandboxScenario> lists = SandboxScenario::Parse(
        R"({"purchase": ["failed", "success"], "login": "failure"})", ScenarioPath(), error);
    ASSERT_TRUE(lists) << error;
    EXPECT_EQ(lists->purchase.Take(), PurchaseOutcome::Failed);
    EXPECT_EQ(lists->purchase.Take(), PurchaseOutcome::Success);
    EXPECT_EQ(lists->purchase.Take(), PurchaseOutcome::Success) << "the last outcome repeats";
    EXPECT_EQ(lists->login.Take(), LoginOutcome::Failure);
}

// Sends calls by name through the delegate, as the native side does, and checks the returned text,
// the log and whether the hub's event was raised. A bad name or message must end in a log line and
// an empty result, never in an exception reaching the caller.
TEST_F(SandboxInputTest, TheHostSyncDelegateCallsOnlyTheHubsNamedOperations)
{
    StartSandbox();
    HostSyncDelegate delegate;
    int restored = 0, restoredTrue = 0;
    VelaEventSystem& hub = VelaEventSystem::Instance();
    engine::EventConnection handle = hub.onBillingPurchaseRestored.Add(
        [&](bool ok)
        {
            ++restored;
            // Adds 1 for true and 0 for false, so the message's value is checked along with the
            // number of calls.
            restoredTrue += ok;
        });
    struct Case
    {
        std::optional<std::string> name;
        std::string message;
        std::optional<std::string> result;
        const char* log;
    };
    // The third row does raise the event, yet returns nothing and logs that, because the operation
    // has no text to give back. The last row is the one that returns text. The row with "perhaps"
    // names a valid operation but fails on its message, before any listener hears of it.
    const Case cases[] = {
        {std::nullopt, "", std::nullopt, "HostSyncDelegate::sendSyncMessageWithReturn - methodName is null."},
        {"DeleteEverything", "", std::nullopt,
         "HostSyncDelegate::sendSyncMessageWithReturn - method info is null."},
        {"onBillingPurchaseRestored", "true", std::nullopt,
         "HostSyncDelegate::sendSyncMessageWithReturn - return object is not of type string or null."},
        {"onBillingPurchaseRestored", "perhaps", std::nullopt,
         "HostSyncDelegate::sendSyncMessageWithReturn - invocation failed. Exception - "
         "onBillingPurchaseRestored: "
         "the message must be true or false"},
        {"onBillingPurchased", "{\"id\": 3}", std::nullopt,
         "invocation failed. Exception - onBillingPurchased:"},
        {"GetSdkVersion", "", "sandbox-1", "HostSyncDelegate::sendSyncMessageWithReturn - GetSdkVersion - "},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name.value_or("null") + " " + c.message);
        mLog.clear();
        EXPECT_EQ(delegate.sendSyncMessageWithReturn(c.name, c.message), c.result);
        EXPECT_TRUE(LogContains(c.log));
    }
    EXPECT_EQ(restored, 1) << "only the well-formed call raised the event";
    EXPECT_EQ(restoredTrue, 1);

    mLog.clear();
    // The variant without a return value: the valid call raises the event again, from 1 to 2,
    // while the unknown and the missing name log no error.
    delegate.sendSyncMessage(std::string("onBillingPurchaseRestored"), "false");
    delegate.sendSyncMessage(std::string("NoSuchOperation"), "x");
    delegate.sendSyncMessage(std::nullopt, "");
    EXPECT_EQ(restored, 2);
    EXPECT_TRUE(LogContains("HostSyncDelegate::sendSyncMessage - onBillingPurchaseRestored - false"));
    EXPECT_EQ(CountLines(engine::LogLevel::Error), 0);
}

// Raises purchase reports directly on the hub, with no sheet and no purchase call before them, so
// that the adapter's own checks alone decide what is granted.
TEST_F(SandboxInputTest, PurchaseReportsTheAdapterMustIgnore)
{
    StartSandbox();
    VelaEventSystem& hub = VelaEventSystem::Instance();
    const auto report = [&](const char* id, PurchaseIAPResultCode code, BillerErrors error)
    {
        PurchaseIAPResult r;
        r.purchasedItem.id = id;
        r.purchasedItem.name = id;
        r.result = code;
        r.error = error;
        hub.onBillingPurchased.Raise(r);
    };
    // Being ignored must also leave no mark: the same product is granted further down when a
    // proper report arrives.
    report("com.loopway.sandbox.starterpack", PurchaseIAPResultCode::Cancelled, BillerErrors::NO_ERROR);
    // A success code is not enough by itself; the error field has to be clear as well.
    report("com.loopway.sandbox.hundredcoins", PurchaseIAPResultCode::Success,
           BillerErrors::PAYMENT_DECLINED);
    // A well-formed success for a product the game does not know grants nothing.
    report("com.loopway.sandbox.unknown", PurchaseIAPResultCode::Success, BillerErrors::NO_ERROR);
    EXPECT_TRUE(mGrants.empty());
    report("com.loopway.sandbox.starterpack", PurchaseIAPResultCode::Success, BillerErrors::NO_ERROR);
    // The exact repeat of a granted report is dropped and leaves the log line checked below, so
    // the list holds one grant.
    report("com.loopway.sandbox.starterpack", PurchaseIAPResultCode::Success, BillerErrors::NO_ERROR);
    EXPECT_EQ(mGrants, std::vector<IapItem>{IapItem::StarterPack});
    EXPECT_TRUE(
        LogContains("TEST:: VelaIapService -> OnItemPurchased -> RETURN - com.loopway.sandbox.starterpack is "
                    "already purchased/restored"));
}

TEST_F(SandboxInputTest, InterstitialsCompleteOnlyForTheirOwnLocation)
{
    // Automatic answers are off, so the ad stays up until the test taps its close button.
    StartSandbox(R"({"autoAnswer": false, "adSeconds": 1})");
    int preLevel = 0, fail = 0;
    InterstitialService::Instance().ShowInterstitial("preLevel", [&] { ++preLevel; });
    // A refused location completes inside the call, before any frame has run, so the game is not
    // held up.
    EXPECT_EQ(preLevel, 1);
    EXPECT_EQ(Shown(), SandboxSdk::Screen::None) << "preLevel never shows an ad";
    InterstitialService::Instance().ShowInterstitial("fail", [&] { ++fail; });
    EXPECT_EQ(Shown(), SandboxSdk::Screen::Ad);
    // Raised by hand while the "fail" ad is open. The adapter must compare the location and not
    // take any close as its own.
    VelaEventSystem::Instance().onClosedEvent.Raise("postLevel", 0);
    EXPECT_EQ(fail, 0) << "another location's close does not complete the request";
    Frames(130);
    // Closes the ad through the overlay's own button, so this time the close event carries the
    // right location and the waiting callback runs once.
    TapSandboxButton(*Sdk().Overlay()->AdCloseButton);
    Frames(3);
    EXPECT_EQ(fail, 1);
    EXPECT_EQ(Shown(), SandboxSdk::Screen::None);
}
} // namespace loopway::test

namespace loopway::test
{
// Uses the store class directly, with no game running, and puts something into each kind of record
// before saving.
TEST_F(SandboxInputTest, TheStoreReadsBackExactlyWhatItWroteAndLeavesNoTemporaryFile)
{
    SandboxStore store(StorePath());
    store.AddOwned("noads");
    store.AddPending("hundredcoins");
    store.SetConsent("rejected");
    store.SubmitScore("board", 7);
    store.SubmitScore("board", 3); // the best stays
    store.ReportProgress("achievement_base_run", 100);
    ASSERT_TRUE(store.Save());
    EXPECT_FALSE(std::filesystem::exists(StorePath() + ".tmp"));
    std::string error;
    // Loaded into a second object, so the values compared below come from the file and not from
    // memory.
    std::optional<SandboxStore> loaded = SandboxStore::Load(StorePath(), error);
    ASSERT_TRUE(loaded) << error;
    EXPECT_EQ(loaded->Owned(), store.Owned());
    EXPECT_EQ(loaded->Pending(), store.Pending());
    EXPECT_EQ(loaded->Consent(), "rejected");
    EXPECT_EQ(loaded->Scores().at("board"), 7);
    EXPECT_EQ(loaded->Achievements().at("achievement_base_run"), 100.0);
    std::filesystem::remove(StorePath());
    // A missing file is a normal first start and loads successfully, unlike a damaged one, which
    // is an error.
    EXPECT_TRUE(SandboxStore::Load(StorePath(), error)) << "no file yet is an empty store";
}
} // namespace loopway::test
