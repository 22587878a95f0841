#include "services/sandbox_sdk/sandbox_store.h"

#include "engine/core/log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace loopway
{
namespace
{
constexpr const char* LOG_SOURCE = "SandboxStore";
constexpr int VERSION = 1;
// A store bigger than this is not one the sandbox wrote.
constexpr std::uintmax_t MAX_FILE_BYTES = 1 << 20;
constexpr std::size_t MAX_ENTRIES = 256;

bool IsName(const nlohmann::json& value)
{
    return value.is_string() && !value.get<std::string>().empty() && value.get<std::string>().size() <= 128;
}
} // namespace

std::optional<SandboxStore> SandboxStore::Load(const std::string& path, std::string& error)
{
    SandboxStore store(path);
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
        return ec ? std::optional<SandboxStore>() : store;
    const auto fault = [&](const std::string& what) -> std::optional<SandboxStore>
    {
        error = path + ": " + what;
        return std::nullopt;
    };
    if (!std::filesystem::is_regular_file(path, ec))
        return fault("not a file");
    if (std::filesystem::file_size(path, ec) > MAX_FILE_BYTES || ec)
        return fault("too large to be a sandbox store");
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in)
        return fault("cannot be read");
    nlohmann::json root = nlohmann::json::parse(text.str(), nullptr, false);
    if (root.is_discarded())
        return fault("not valid JSON");
    if (!root.is_object())
        return fault("must be a JSON object");
    if (!root.contains("version") || !root["version"].is_number_integer() ||
        root["version"].get<int>() != VERSION)
        return fault("\"version\": must be 1");
    for (const auto& [key, value] : root.items())
    {
        if (key == "version")
            continue;
        if (key == "owned" || key == "pending")
        {
            if (!value.is_array() || value.size() > MAX_ENTRIES)
                return fault("\"" + key + "\": must be a list of product identifiers");
            for (const nlohmann::json& id : value)
            {
                if (!IsName(id))
                    return fault("\"" + key + "\": must be a list of product identifiers");
                if (key == "owned")
                    store.mOwned.insert(id.get<std::string>());
                else
                    store.mPending.push_back(id.get<std::string>());
            }
        }
        else if (key == "consent")
        {
            if (!value.is_string() || (value != "accepted" && value != "rejected" && value != ""))
                return fault("\"consent\": must be \"accepted\", \"rejected\" or \"\"");
            store.mConsent = value.get<std::string>();
        }
        else if (key == "scores")
        {
            if (!value.is_object() || value.size() > MAX_ENTRIES)
                return fault("\"scores\": must map leaderboards to whole numbers");
            for (const auto& [board, score] : value.items())
            {
                if (board.empty() || !score.is_number_integer())
                    return fault("\"scores\": must map leaderboards to whole numbers");
                store.mScores[board] = score.get<std::int64_t>();
            }
        }
        else if (key == "achievements")
        {
            if (!value.is_object() || value.size() > MAX_ENTRIES)
                return fault("\"achievements\": must map achievements to progress 0 to 100");
            for (const auto& [id, progress] : value.items())
            {
                if (id.empty() || !progress.is_number() || !std::isfinite(progress.get<double>()) ||
                    progress.get<double>() < 0 || progress.get<double>() > 100)
                    return fault("\"achievements\": must map achievements to progress 0 to 100");
                store.mAchievements[id] = progress.get<double>();
            }
        }
        else
            return fault("\"" + key + "\": unknown key");
    }
    return store;
}

bool SandboxStore::Save() const
{
    if (mPath.empty())
        return true;
    nlohmann::json root{{"version", VERSION},  {"owned", mOwned},   {"pending", mPending},
                        {"consent", mConsent}, {"scores", mScores}, {"achievements", mAchievements}};
    const std::string text = root.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    const std::string temporary = mPath + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        out.flush();
        if (!out)
        {
            engine::Log::Error(LOG_SOURCE, "cannot write " + temporary + "; the sandbox store is not saved");
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, mPath, ec);
    if (ec)
    {
        engine::Log::Error(LOG_SOURCE, "cannot replace " + mPath + ": " + ec.message());
        return false;
    }
    return true;
}

bool SandboxStore::RemovePending(const std::string& id)
{
    auto it = std::find(mPending.begin(), mPending.end(), id);
    if (it == mPending.end())
        return false;
    mPending.erase(it);
    return true;
}

void SandboxStore::SubmitScore(const std::string& leaderboard, std::int64_t score)
{
    auto [it, added] = mScores.emplace(leaderboard, score);
    if (!added)
        it->second = std::max(it->second, score);
}

void SandboxStore::ReportProgress(const std::string& achievement, double progress)
{
    auto [it, added] = mAchievements.emplace(achievement, progress);
    if (!added)
        it->second = std::max(it->second, progress);
}
} // namespace loopway
