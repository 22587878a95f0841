#pragma once
// The sandbox's own store: what the player's sandbox account holds, kept in one JSON file in the
// data folder (sandbox_store.json), apart from the game's preference store, so that wiping the game's
// data (a reinstall) keeps it, as a real store account would.
//
//   {"version":1,"owned":["noads"],"pending":["hundredcoins"],"consent":"accepted",
//    "scores":{"<leaderboard>":12},"achievements":{"<id>":100.0}}
//
// owned: non-consumables bought; pending: purchases paid for but not yet reported to the game (they
// are reported at the next start if the game went away meanwhile). The file is the player's machine's
// data: Load validates every key and refuses a file it does not understand (naming the file and the
// key) without touching it; Save writes a temporary file and renames it over the old one.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace loopway
{
class SandboxStore
{
  public:
    static constexpr const char* FILE_NAME = "sandbox_store.json";

    /// An empty store that saves to `path` (empty path: kept in memory only).
    explicit SandboxStore(std::string path = {}) : mPath(std::move(path)) {}

    /// Reads `path`; a missing file is an empty store. On a fault: nullopt and `error` naming the
    /// file and the key.
    static std::optional<SandboxStore> Load(const std::string& path, std::string& error);
    /// Writes the file; false (logged) when it cannot.
    bool Save() const;

    const std::string& Path() const { return mPath; }

    bool IsOwned(const std::string& id) const { return mOwned.contains(id); }
    const std::set<std::string>& Owned() const { return mOwned; }
    void AddOwned(const std::string& id) { mOwned.insert(id); }

    const std::vector<std::string>& Pending() const { return mPending; }
    void AddPending(const std::string& id) { mPending.push_back(id); }
    /// Removes the first pending entry for `id`; false when there is none.
    bool RemovePending(const std::string& id);

    /// "accepted", "rejected" or "" (never asked).
    const std::string& Consent() const { return mConsent; }
    void SetConsent(std::string consent) { mConsent = std::move(consent); }

    const std::map<std::string, std::int64_t>& Scores() const { return mScores; }
    /// Keeps the best score of each leaderboard.
    void SubmitScore(const std::string& leaderboard, std::int64_t score);

    const std::map<std::string, double>& Achievements() const { return mAchievements; }
    /// Keeps the highest progress of each achievement.
    void ReportProgress(const std::string& achievement, double progress);

  private:
    std::string mPath;
    std::set<std::string> mOwned;
    std::vector<std::string> mPending;
    std::string mConsent;
    std::map<std::string, std::int64_t> mScores;
    std::map<std::string, double> mAchievements;
};
} // namespace loopway
