#pragma once
// Game-services achievements. Showing them needs the internet; without it the no-internet popup is
// opened through the handler the start-up installs (the popup manager). The null service
// (installed on first use) stores the progress under the caller's key and logs.

#include <functional>
#include <memory>
#include <string>

namespace loopway
{
class SocialAchievementsService
{
  public:
    using NoInternetHandler = std::function<void()>;

    virtual ~SocialAchievementsService() = default;

    /// The current implementation (the null service until another is installed).
    static SocialAchievementsService& Instance();
    /// Replaces the implementation; asserts on null.
    static void SetServiceImplementation(std::unique_ptr<SocialAchievementsService> service);
    /// What ShowAchievements does without internet: open Popup::NoInternet. Until one is installed
    /// a warning is logged instead.
    static void SetNoInternetHandler(NoInternetHandler handler);

    /// Reports progress (0 to 100) of an achievement; `prefKey` is where the progress is kept.
    virtual void UnlockAchievement(const std::string& achievementKey, float progress,
                                   const std::string& prefKey) = 0;
    /// With internet, shows the platform's achievements screen; otherwise the no-internet popup.
    void ShowAchievements();

  protected:
    virtual void ShowAchievementsImpl() = 0;

  private:
    static NoInternetHandler& Handler();
};

/// Stores the progress under `prefKey`, saves the store at once and logs; "Show Achievements".
class NullSocialAchievementsService final : public SocialAchievementsService
{
  public:
    void UnlockAchievement(const std::string& achievementKey, float progress,
                           const std::string& prefKey) override;

  protected:
    void ShowAchievementsImpl() override;
};
} // namespace loopway
