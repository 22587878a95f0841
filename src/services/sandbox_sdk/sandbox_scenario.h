#pragma once
// What the sandbox SDK answers, chosen ahead: a small JSON file (--sdk-scenario FILE). Every key is
// optional; a missing key keeps the default below. A list of outcomes is taken one per call in order,
// its last entry repeating; a single string is a list of one.
//
//   {
//     "setup": true,                  // false: VelaMgr.Setup fails (the game keeps its null services)
//     "offline": false,               // force the device offline
//     "autoAnswer": 0.5,              // seconds after which sheets, dialogs and ads answer themselves;
//                                     // false: the player answers (the window's default)
//     "adSeconds": 5,                 // length of a sandbox ad
//     "rewarded": ["watch"],          // per video: "watch" | "closeEarly" | "noFill"
//     "interstitial": ["watch"],      // per "fail"/"postLevel" ad: "watch" | "closeEarly" | "noFill"
//     "sessionStartAd": false,        // the SDK shows its own "sessionStart" ad at start-up
//     "purchase": ["success"],        // per Buy: "success" | "cancelled" | "failed" | "pending"
//     "pendingSeconds": 3,            // a pending purchase completes after this long
//     "restore": "success",           // "success" | "failed"
//     "login": ["success"],           // per sign-in: "success" | "failure"
//     "signInAtStart": true,          // social Init signs in silently (one "login" outcome)
//     "privacySettings": true,        // consent: the menu offers the privacy settings
//     "bannerHeight": 100,            // canvas units (1080 x 1920); 0: no banner
//     "engagement": {                 // the remote decision "needGLD"
//       "answerFile": "needGLD.json", // the response dictionary, relative to this file; else built in
//       "delaySeconds": 0.5,          // when the answer arrives; later than the time-out: late
//       "timeoutSeconds": 5,          // when the SDK gives up and sends its cached (default) answer
//       "failure": "none"             // "none" | "refused" (every request refused) | "error" (an
//                                     // empty answer) | "noAnswer" (only the time-out answer)
//     }
//   }

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace loopway
{
/// A list of outcomes taken one per call; the last one repeats, an empty list gives the default.
template <typename T> class OutcomeList
{
  public:
    OutcomeList() = default;
    explicit OutcomeList(T fallback) : mEntries{fallback} {}
    void Set(std::vector<T> entries)
    {
        mEntries = std::move(entries);
        mNext = 0;
    }
    /// The next call's outcome (does not advance).
    T Peek() const { return mEntries[mNext < mEntries.size() ? mNext : mEntries.size() - 1]; }
    /// The next call's outcome, advancing to the one after.
    T Take()
    {
        T value = Peek();
        if (mNext < mEntries.size())
            ++mNext;
        return value;
    }

  private:
    std::vector<T> mEntries;
    std::size_t mNext = 0;
};

enum class AdOutcome
{
    Watch,
    CloseEarly,
    NoFill,
};

enum class PurchaseOutcome
{
    Success,
    Cancelled,
    Failed,
    Pending,
};

enum class LoginOutcome
{
    Success,
    Failure,
};

enum class EngagementFailure
{
    None,
    Refused,
    Error,
    NoAnswer,
};

struct SandboxScenario
{
    bool setup = true;
    bool offline = false;
    /// nullopt: the player answers.
    std::optional<float> autoAnswerSeconds;
    /// The file said "autoAnswer" (otherwise the run's default applies).
    bool autoAnswerGiven = false;
    float adSeconds = 5;
    OutcomeList<AdOutcome> rewarded{AdOutcome::Watch};
    OutcomeList<AdOutcome> interstitial{AdOutcome::Watch};
    bool sessionStartAd = false;
    OutcomeList<PurchaseOutcome> purchase{PurchaseOutcome::Success};
    float pendingSeconds = 3;
    bool restoreSucceeds = true;
    OutcomeList<LoginOutcome> login{LoginOutcome::Success};
    bool signInAtStart = true;
    bool privacySettings = true;
    int bannerHeight = 100;
    struct Engagement
    {
        /// The response dictionary delivered as the answer.
        nlohmann::json answer = BuiltInAnswer();
        float delaySeconds = 0.5f;
        float timeoutSeconds = 5;
        EngagementFailure failure = EngagementFailure::None;
    } engagement;

    /// The answer used without "answerFile": the shipped mission option set's "missionsOn".
    static nlohmann::json BuiltInAnswer();

    /// Parses a scenario text; `path` names it in faults and is where "answerFile" is looked up from.
    /// On a fault: nullopt and `error` = "<path>: <key>: <what is wrong>".
    static std::optional<SandboxScenario> Parse(const std::string& text, const std::string& path,
                                                std::string& error);
    /// Reads and parses the file; a missing or unreadable file is a fault too.
    static std::optional<SandboxScenario> Load(const std::string& path, std::string& error);
};
} // namespace loopway
