#pragma once
// SocialAchievementsController: grants the five game-services achievements for reaching level
// milestones. A granted achievement is remembered under its preference key, so it is reported once;
// a report the services refuse leaves the key absent and is tried again at the next chance.

#include "engine/core/event.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/component.h"

#include <array>
#include <string>

namespace loopway
{
class GameRun;
class Scene;

enum class SocialAchievementType : int
{
    NONE = 0,
    BASE_RUN = 1,
    KEEP_RUNNING = 2,
    RUN_WILD = 3,
    RUNNER_UP = 4,
    RUN_FOR_YOUR_LIFE = 5,
};

class SocialAchievementsController final
    : public engine::Cloneable<SocialAchievementsController, engine::Behaviour>
{
  public:
    static constexpr int ACHIEVEMENT_COUNT = 5;
    /// The progress reported for a granted achievement.
    static constexpr float COMPLETE_PROGRESS = 100;

    /// The one-based level number each achievement asks for.
    static constexpr std::array<int, ACHIEVEMENT_COUNT> achievementLevelRequired{2, 10, 20, 42, 81};
    /// Where each granted achievement is remembered.
    static const std::array<std::string, ACHIEVEMENT_COUNT> achievementPrefKeys;
    /// The game-services identifiers; a setting of the release (editor-set), defaults name them.
    std::array<std::string, ACHIEVEMENT_COUNT> achievementKeys{
        "achievement_base_run", "achievement_keep_running", "achievement_run_wild", "achievement_runner_up",
        "achievement_run_for_your_life"};

    SocialAchievementsController() = default;
    /// A clone keeps the identifiers and is not subscribed.
    SocialAchievementsController(const SocialAchievementsController& other)
        : Cloneable(other), achievementKeys(other.achievementKeys)
    {
    }
    ~SocialAchievementsController() override;

    /// Follows regular level successes and catches up with the best level reached.
    void Init(Scene& scene);
    /// Grants, in order, every achievement whose level the zero-based `level` has reached.
    void UnlockAchievementsByLevelReached(int level);

    static int GetAchievementIndex(SocialAchievementType type) { return int(type) - 1; }
    const std::string& GetAchievementKey(SocialAchievementType type) const;
    static const std::string& GetAchievementPrefKey(SocialAchievementType type);
    static int GetAchievementLevelRequired(SocialAchievementType type);

    void OnDestroy() override;

    void References(engine::ReferenceVisitor& refs);

  private:
    void CheckLevelCompleteAchievement(SocialAchievementType type, int level);
    void Unsubscribe();

    GameRun* mGameRunController = nullptr;
    engine::EventHandle mSuccessHandle;
};
} // namespace loopway
