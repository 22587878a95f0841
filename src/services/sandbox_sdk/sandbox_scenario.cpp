#include "services/sandbox_sdk/sandbox_scenario.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string_view>
#include <utility>

namespace loopway
{
namespace
{
/// Reads the scenario's keys one by one; the first fault stops it.
class Reader
{
  public:
    Reader(const nlohmann::json& root, const std::string& path) : mRoot(root), mPath(path) {}

    bool Failed() const { return !mError.empty(); }
    const std::string& Error() const { return mError; }
    void Fail(std::string_view key, std::string_view what)
    {
        if (mError.empty())
            mError = mPath + ": \"" + std::string(key) + "\": " + std::string(what);
    }

    void Bool(const nlohmann::json& object, const char* key, bool& out)
    {
        if (auto it = object.find(key); it != object.end() && !Failed())
        {
            if (!it->is_boolean())
                return Fail(key, "must be true or false");
            out = it->get<bool>();
        }
    }
    void Number(const nlohmann::json& object, const char* key, float& out, float low, float high)
    {
        if (auto it = object.find(key); it != object.end() && !Failed())
        {
            if (!it->is_number())
                return Fail(key, "must be a number");
            const double value = it->get<double>();
            if (!(value >= low && value <= high))
                return Fail(key, "must be between " + Text(low) + " and " + Text(high));
            out = float(value);
        }
    }
    template <typename T>
    void Outcomes(const char* key, OutcomeList<T>& out, const std::vector<std::pair<const char*, T>>& names)
    {
        auto it = mRoot.find(key);
        if (it == mRoot.end() || Failed())
            return;
        std::vector<T> values;
        const auto one = [&](const nlohmann::json& entry)
        {
            if (entry.is_string())
                for (const auto& [name, value] : names)
                    if (entry.get<std::string>() == name)
                    {
                        values.push_back(value);
                        return true;
                    }
            std::string allowed;
            for (const auto& [name, value] : names)
                allowed += std::string(allowed.empty() ? "" : ", ") + "\"" + name + "\"";
            Fail(key, "each outcome must be one of " + allowed);
            return false;
        };
        if (it->is_array())
        {
            if (it->empty())
                return Fail(key, "must list at least one outcome");
            for (const nlohmann::json& entry : *it)
                if (!one(entry))
                    return;
        }
        else if (!one(*it))
            return;
        out.Set(std::move(values));
    }

    const nlohmann::json& Root() const { return mRoot; }

  private:
    static std::string Text(float value)
    {
        std::ostringstream out;
        out << value;
        return out.str();
    }

    const nlohmann::json& mRoot;
    const std::string& mPath;
    std::string mError;
};

std::optional<std::string> ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad())
        return std::nullopt;
    return text.str();
}
} // namespace

nlohmann::json SandboxScenario::BuiltInAnswer()
{
    return nlohmann::json{{"parameters", {{"gldVersion", "missionsOn"}}},
                          {"eventParams", {{"responseVariantName", "sandbox"}, {"isCachedResponse", false}}}};
}

std::optional<SandboxScenario> SandboxScenario::Parse(const std::string& text, const std::string& path,
                                                      std::string& error)
{
    nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
    if (root.is_discarded())
    {
        error = path + ": not valid JSON";
        return std::nullopt;
    }
    if (!root.is_object())
    {
        error = path + ": must be a JSON object";
        return std::nullopt;
    }
    static const std::set<std::string, std::less<>> KNOWN{
        "setup",          "offline",       "autoAnswer",      "adSeconds",    "rewarded",
        "interstitial",   "purchase",      "sessionStartAd",  "restore",      "login",
        "pendingSeconds", "signInAtStart", "privacySettings", "bannerHeight", "engagement"};
    for (const auto& [key, value] : root.items())
        if (!KNOWN.contains(key))
        {
            error = path + ": \"" + key + "\": unknown key";
            return std::nullopt;
        }

    SandboxScenario scenario;
    Reader reader(root, path);
    reader.Bool(root, "setup", scenario.setup);
    reader.Bool(root, "offline", scenario.offline);
    if (auto it = root.find("autoAnswer"); it != root.end())
    {
        scenario.autoAnswerGiven = true;
        if (it->is_boolean() && !it->get<bool>())
            scenario.autoAnswerSeconds.reset();
        else
        {
            float seconds = 0;
            reader.Number(root, "autoAnswer", seconds, 0, 60);
            scenario.autoAnswerSeconds = seconds;
        }
    }
    reader.Number(root, "adSeconds", scenario.adSeconds, 0.1f, 60);
    reader.Number(root, "pendingSeconds", scenario.pendingSeconds, 0, 3600);
    const std::vector<std::pair<const char*, AdOutcome>> ads{
        {"watch", AdOutcome::Watch}, {"closeEarly", AdOutcome::CloseEarly}, {"noFill", AdOutcome::NoFill}};
    reader.Outcomes("rewarded", scenario.rewarded, ads);
    reader.Outcomes("interstitial", scenario.interstitial, ads);
    reader.Bool(root, "sessionStartAd", scenario.sessionStartAd);
    reader.Outcomes("purchase", scenario.purchase,
                    {{"success", PurchaseOutcome::Success},
                     {"cancelled", PurchaseOutcome::Cancelled},
                     {"failed", PurchaseOutcome::Failed},
                     {"pending", PurchaseOutcome::Pending}});
    OutcomeList<bool> restore(true);
    reader.Outcomes("restore", restore, {{"success", true}, {"failed", false}});
    scenario.restoreSucceeds = restore.Peek();
    reader.Outcomes("login", scenario.login,
                    {{"success", LoginOutcome::Success}, {"failure", LoginOutcome::Failure}});
    reader.Bool(root, "signInAtStart", scenario.signInAtStart);
    reader.Bool(root, "privacySettings", scenario.privacySettings);
    float banner = float(scenario.bannerHeight);
    reader.Number(root, "bannerHeight", banner, 0, 1000);
    scenario.bannerHeight = int(banner);

    if (auto it = root.find("engagement"); it != root.end() && !reader.Failed())
    {
        if (!it->is_object())
            reader.Fail("engagement", "must be an object");
        else
        {
            const nlohmann::json& engagement = *it;
            for (const auto& [key, value] : engagement.items())
                if (key != "answerFile" && key != "delaySeconds" && key != "timeoutSeconds" &&
                    key != "failure")
                    reader.Fail("engagement." + key, "unknown key");
            reader.Number(engagement, "delaySeconds", scenario.engagement.delaySeconds, 0, 3600);
            reader.Number(engagement, "timeoutSeconds", scenario.engagement.timeoutSeconds, 0, 3600);
            if (auto failure = engagement.find("failure"); failure != engagement.end() && !reader.Failed())
            {
                const std::string name = failure->is_string() ? failure->get<std::string>() : "";
                if (name == "none")
                    scenario.engagement.failure = EngagementFailure::None;
                else if (name == "refused")
                    scenario.engagement.failure = EngagementFailure::Refused;
                else if (name == "error")
                    scenario.engagement.failure = EngagementFailure::Error;
                else if (name == "noAnswer")
                    scenario.engagement.failure = EngagementFailure::NoAnswer;
                else
                    reader.Fail("engagement.failure",
                                "must be one of \"none\", \"refused\", \"error\", \"noAnswer\"");
            }
            if (auto file = engagement.find("answerFile"); file != engagement.end() && !reader.Failed())
            {
                if (!file->is_string() || file->get<std::string>().empty())
                    reader.Fail("engagement.answerFile", "must be a file name");
                else
                {
                    std::filesystem::path answerPath = file->get<std::string>();
                    if (answerPath.is_relative())
                        answerPath = std::filesystem::path(path).parent_path() / answerPath;
                    std::optional<std::string> answerText = ReadText(answerPath);
                    nlohmann::json answer = answerText ? nlohmann::json::parse(*answerText, nullptr, false)
                                                       : nlohmann::json(nlohmann::json::value_t::discarded);
                    if (!answerText)
                        reader.Fail("engagement.answerFile", "cannot read " + answerPath.string());
                    else if (answer.is_discarded() || !answer.is_object())
                        reader.Fail("engagement.answerFile", answerPath.string() + " is not a JSON object");
                    else
                        scenario.engagement.answer = std::move(answer);
                }
            }
        }
    }
    if (reader.Failed())
    {
        error = reader.Error();
        return std::nullopt;
    }
    return scenario;
}

std::optional<SandboxScenario> SandboxScenario::Load(const std::string& path, std::string& error)
{
    std::optional<std::string> text = ReadText(path);
    if (!text)
    {
        error = path + ": cannot be read";
        return std::nullopt;
    }
    return Parse(*text, path, error);
}
} // namespace loopway
