/*
 * Requests unlocking of five milestone achievements from two triggers: the best level known at
 * Init and each regular level success afterwards. Both feed one loop that compares the level with
 * every milestone and passes over those whose preference key already exists. The key itself is not
 * written here; it travels with the unlock request to the services singleton. The subscription
 * lasts from Init until OnDestroy or the destructor, whichever comes first.
 */
#include "progression/social_achievements_controller.h"

#include "ecs/scene.h"
#include "engine/core/assert.h"
#include "engine/prefs/preferences.h"
#include "game/game_run.h"
#include "game/preference_keys.h"
#include "progression/profile_state.h"
#include "services/social_achievements_service.h"

namespace loopway
{
// Entries must stay in SocialAchievementType order, because type minus one is the index here, in
// achievementKeys and in achievementLevelRequired. RUN_WILD (3), for example, uses slot 2 in all
// three.
const std::array<std::string, SocialAchievementsController::ACHIEVEMENT_COUNT>
    SocialAchievementsController::achievementPrefKeys{
        std::string(PreferenceKeys::BASE_RUN_ACHIEVEMENT),
        std::string(PreferenceKeys::KEEP_RUNNING_ACHIEVEMENT),
        std::string(PreferenceKeys::RUN_WILD_ACHIEVEMENT), std::string(PreferenceKeys::RUNNER_UP_ACHIEVEMENT),
        std::string(PreferenceKeys::RUN_FOR_YOUR_LIFE_ACHIEVEMENT)};

SocialAchievementsController::~SocialAchievementsController()
{
    Unsubscribe();
}

void SocialAchievementsController::Init(Scene& scene)
{
    LOOPWAY_ASSERT(mGameRunController == nullptr, "SocialAchievementsController::Init called twice");
    mGameRunController = &scene.GetObject<GameRun>();
    // The callback captures this, so the handle is kept and must be removed before the object goes
    // away.
    mSuccessHandle = mGameRunController->OnLevelSuccessful.Add(
        [this](ChallengeType challengeType, int levelIndex)
        {
            // Mission levels are not milestones of the level sequence.
            if (challengeType == ChallengeType::Regular)
                UnlockAchievementsByLevelReached(levelIndex);
        });
    // The furthest level reached counts at start: a milestone reached but not cleared is granted too.
    UnlockAchievementsByLevelReached(ProfileState::BestLevel());
}

void SocialAchievementsController::OnDestroy()
{
    Unsubscribe();
}

// Clearing the pointer makes a second call do nothing, so OnDestroy and the destructor can both
// run. It also lets Init pass its assertion again.
void SocialAchievementsController::Unsubscribe()
{
    if (!mGameRunController)
        return;
    mGameRunController->OnLevelSuccessful.Remove(mSuccessHandle);
    mGameRunController = nullptr;
}

void SocialAchievementsController::UnlockAchievementsByLevelReached(int level)
{
    // The bounds are enum values, so a new achievement must lie between them without a gap to be
    // checked.
    for (int type = int(SocialAchievementType::BASE_RUN);
         type <= int(SocialAchievementType::RUN_FOR_YOUR_LIFE); ++type)
        CheckLevelCompleteAchievement(SocialAchievementType(type), level);
}

void SocialAchievementsController::CheckLevelCompleteAchievement(SocialAchievementType type, int level)
{
    const std::string& prefKey = GetAchievementPrefKey(type);
    // The presence of the key counts, not its value. Required levels are one-based and level is
    // zero-based, hence the minus one: KEEP_RUNNING asks for 10, so level 9 passes and level 8
    // returns.
    if (engine::Preferences::HasKey(prefKey) || level < GetAchievementLevelRequired(type) - 1)
        return;
    SocialAchievementsService::Instance().UnlockAchievement(GetAchievementKey(type), COMPLETE_PROGRESS,
                                                            prefKey);
}

const std::string& SocialAchievementsController::GetAchievementKey(SocialAchievementType type) const
{
    LOOPWAY_ASSERT(type != SocialAchievementType::NONE,
                   "SocialAchievementsController: NONE has no achievement");
    return achievementKeys[std::size_t(GetAchievementIndex(type))];
}

const std::string& SocialAchievementsController::GetAchievementPrefKey(SocialAchievementType type)
{
    LOOPWAY_ASSERT(type != SocialAchievementType::NONE,
                   "SocialAchievementsController: NONE has no achievement");
    return achievementPrefKeys[std::size_t(GetAchievementIndex(type))];
}

int SocialAchievementsController::GetAchievementLevelRequired(SocialAchievementType type)
{
    LOOPWAY_ASSERT(type != SocialAchievementType::NONE,
                   "SocialAchievementsController: NONE has no achievement");
    return achievementLevelRequired[std::size_t(GetAchievementIndex(type))];
}

void SocialAchievementsController::References(engine::ReferenceVisitor& refs)
{
    refs(mGameRunController);
}
} // namespace loopway
