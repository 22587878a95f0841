// The rate-us prompt (when it is due, what its buttons and its switch do) and the level-milestone
// achievements (granted once, in order, never for mission levels), on the run fixture.

#include "../flow/run_fixture.h"

#include "content/ui/popup_layer.h"
#include "content/ui/rate_us_popup_layout.h"
#include "engine/core/time.h"
#include "engine/ui/button.h"
#include "engine/ui/toggle.h"
#include "progression/profile_state.h"
#include "progression/rate_us_state.h"
#include "progression/social_achievements_controller.h"
#include "services/social_achievements_service.h"
#include "ui/rate_us_popup.h"

#include <gtest/gtest.h>

namespace loopway::test
{
namespace
{
// Records each report but writes the progress preference only while Accept is set. That preference
// is the only trace of a granted achievement, so a refused one leaves none and is sent again at
// the next success.
class RecordingAchievements final : public SocialAchievementsService
{
  public:
    // Points to the fixture's list and is not owned. It must be set before the first report, which
    // uses it without a check.
    std::vector<std::string>* Reports = nullptr;
    bool Accept = true;
    void UnlockAchievement(const std::string& key, float progress, const std::string& prefKey) override
    {
        Reports->push_back(key);
        if (Accept)
            engine::Preferences::SetFloat(prefKey, progress);
    }

  protected:
    void ShowAchievementsImpl() override {}
};

class RateUsAndAchievementsTest : public RunFixture
{
  protected:
    void SetUp() override
    {
        RunFixture::SetUp();
        // The once-per-launch state is not tied to any fixture, so it is cleared here and again in
        // TearDown().
        RateUsState::ResetSession();
        // The source reads the member on every call, so a test moves the time by assigning
        // mSecondsSinceLaunch.
        engine::RealTime::SetSource([this] { return mSecondsSinceLaunch; });
        PopupLayer layer;
        layer.canvas = mCanvasObject->GetComponent<engine::Canvas>();
        layer.manager = mPopups;
        mRateUs = BuildRateUsPopup(layer);
        mRateHandle = RateUsPopup::OnRateUsButtonClicked.Add([this] { ++mRates; });
        auto service = std::make_unique<RecordingAchievements>();
        // The plain pointer is taken before the ownership moves to the service holder. It stays
        // valid until TearDown() installs another implementation.
        mService = service.get();
        mService->Reports = &mReports;
        SocialAchievementsService::SetServiceImplementation(std::move(service));
    }
    void TearDown() override
    {
        mRateUsNotification.Cancel();
        RateUsPopup::OnRateUsButtonClicked.Remove(mRateHandle);
        // The time source and the achievement service both reach into this fixture, so both are
        // replaced before it is destroyed.
        engine::RealTime::SetSource({});
        RateUsState::ResetSession();
        SocialAchievementsService::SetServiceImplementation(
            std::make_unique<NullSocialAchievementsService>());
        RunFixture::TearDown();
    }
    // Called by the tests and not by SetUp(), because Init() already reports the milestones that
    // the stored best level has reached. That level must be written first.
    SocialAchievementsController& Achievements()
    {
        auto& controller = mRun->AddComponent<SocialAchievementsController>();
        controller.Init(mContext->GetScene());
        return controller;
    }

    double mSecondsSinceLaunch = 200;
    RateUsPopupLayout mRateUs;
    RateUsNotificationController mRateUsNotification;
    engine::EventHandle mRateHandle;
    int mRates = 0;
    RecordingAchievements* mService = nullptr;
    std::vector<std::string> mReports;
};
} // namespace

TEST_F(RateUsAndAchievementsTest, ThePromptIsDueOncePerLaunchPastLevelFiveAfterThreeMinutes)
{
    struct Case
    {
        const char* what;
        int bestLevel;
        double seconds;
        bool eligible;
    };
    // Levels are stored zero-based: index 5 is level 6 and not yet enough, index 6 is. The last
    // row keeps the level and stays one second below the 180 that are needed, so only the time can
    // refuse it.
    const Case cases[] = {
        {"past level 5, 200 s after launch", 6, 200, true},
        {"at level 6 (index 5)", 5, 200, false},
        {"too soon after launch", 6, 179, false},
    };
    for (const Case& c : cases)
    {
        ProfileState::SetBestLevel(c.bestLevel);
        mSecondsSinceLaunch = c.seconds;
        EXPECT_EQ(RateUsState::IsEligibleForRateUs(), c.eligible) << c.what;
    }

    ProfileState::SetBestLevel(6);
    mSecondsSinceLaunch = 200;
    int done = 0;
    // The checks in the loop have not used up the prompt of this launch; only showing it does.
    ASSERT_TRUE(mRateUsNotification.Show([&] { ++done; }));
    EXPECT_TRUE(mPopups->IsOpen(Popup::RateUs));
    mRateUs.LaterButton->OnClick.Raise();
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(mRateUsNotification.Show([&] { ++done; })) << "once per launch";
    // Stands for a new launch: the session state is cleared while the stored preferences stay.
    RateUsState::ResetSession();
    EXPECT_TRUE(RateUsState::IsEligibleForRateUs()) << "'Later' without the switch asks again next launch";
}

TEST_F(RateUsAndAchievementsTest, RatingOrTheSwitchEndThePromptsForGood)
{
    ProfileState::SetBestLevel(6);
    int done = 0;
    ASSERT_TRUE(mRateUsNotification.Show([&] { ++done; }));
    mRateUs.SuppressToggle->SetIsOn(true);
    // Closing is not rating, so mRates stays 0. The switch that was set before is what suppresses
    // later prompts.
    mRateUs.CloseButton->OnClick.Raise();
    EXPECT_FALSE(mPopups->IsOpen(Popup::RateUs));
    EXPECT_TRUE(RateUsState::IsSupressed());
    EXPECT_EQ(mRates, 0);

    // Both blocks have to go before the popup can be shown again: the stored suppression and the
    // once-per-launch state. The popup object is the same one, so its switch is also turned back
    // by hand.
    engine::Preferences::DeleteKey("isRateUsSupressed");
    RateUsState::ResetSession();
    mRateUs.SuppressToggle->SetIsOn(false);
    ASSERT_TRUE(mRateUsNotification.Show([&] { ++done; }));
    mRateUs.YesButton->OnClick.Raise();
    EXPECT_EQ(mRates, 1) << "after the popup closed";
    EXPECT_FALSE(mPopups->IsOpen(Popup::RateUs));
    // Each Show() has called its callback once, the first after the close button and the second
    // after the yes button.
    EXPECT_EQ(done, 2);
}

TEST_F(RateUsAndAchievementsTest, WithNothingToRateWithThePromptIsNotShown)
{
    ProfileState::SetBestLevel(6);
    // The level and the time would allow the prompt, so the missing listener is the only reason
    // left to refuse it.
    RateUsPopup::OnRateUsButtonClicked.Remove(mRateHandle);
    EXPECT_FALSE(mRateUsNotification.Show([] {}));
    EXPECT_FALSE(mPopups->IsOpen(Popup::RateUs));
    // Put back so that TearDown() has a current handle to remove.
    mRateHandle = RateUsPopup::OnRateUsButtonClicked.Add([this] { ++mRates; });
}

TEST_F(RateUsAndAchievementsTest, MilestonesAreGrantedOnceInOrderAndNeverForMissionLevels)
{
    // Index 41 is level 42. The controller catches up on all milestones below it as it starts, in
    // rising order.
    ProfileState::SetBestLevel(41);
    Achievements();
    EXPECT_EQ(mReports, (std::vector<std::string>{"achievement_base_run", "achievement_keep_running",
                                                  "achievement_run_wild", "achievement_runner_up"}))
        << "level 42 reached at start";
    mReports.clear();
    mController->OnLevelSuccessful.Raise(ChallengeType::Regular, 41);
    EXPECT_TRUE(mReports.empty()) << "each is granted once";
    // The same index 80 is raised again as a regular level below and then does grant an
    // achievement, so it is the type that rules it out here.
    mController->OnLevelSuccessful.Raise(ChallengeType::Mission, 80);
    EXPECT_TRUE(mReports.empty()) << "mission levels are no milestones";
    mController->OnLevelSuccessful.Raise(ChallengeType::Regular, 80);
    EXPECT_EQ(mReports, std::vector<std::string>{"achievement_run_for_your_life"});
}

TEST_F(RateUsAndAchievementsTest, ARefusedReportIsTriedAgainAtTheNextSuccess)
{
    SocialAchievementsController& controller = Achievements();
    (void)controller;
    EXPECT_TRUE(mReports.empty()) << "a fresh installation has reached nothing";
    mService->Accept = false;
    mController->OnLevelSuccessful.Raise(ChallengeType::Regular, 1);
    mService->Accept = true;
    // The first success was refused and left no preference, this one is accepted and stores it,
    // and the next sends nothing: three successes, two reports.
    mController->OnLevelSuccessful.Raise(ChallengeType::Regular, 1);
    mController->OnLevelSuccessful.Raise(ChallengeType::Regular, 1);
    EXPECT_EQ(mReports, (std::vector<std::string>{"achievement_base_run", "achievement_base_run"}));
}
} // namespace loopway::test
