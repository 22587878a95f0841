#pragma once
// The game's settings that an editor or the build would hold: addresses of the legal pages and the
// game-services identifiers. Opaque public values, no secrets; the defaults are this build's own.

#include <string>

namespace loopway
{
struct AppSettings
{
    /// Opened by the menu's terms-of-use button.
    std::string TermsOfUseUrl = "https://loopway.example/terms";
    /// Opened by the menu's privacy-policy button.
    std::string PrivacyPolicyUrl = "https://loopway.example/privacy";
    /// The game-services leaderboard the best level is posted to.
    std::string LeaderboardId = "loopway.leaderboard.best_level";
};
} // namespace loopway
