#include "game/ab_test_config.h"

#include "engine/core/assert.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/prefs/preferences.h"
#include "game/file_service.h"

#include <cmath>
#include <limits>

namespace loopway
{
std::optional<std::string> AbOptions::FindFault() const
{
    const AbOptionList options = GetOptions();
    if (options.empty())
        return std::string("\"options\" holds no option");
    for (std::size_t i = 0; i < options.size(); ++i)
        if (options[i].optionId == defaultOption)
            return std::nullopt;
    return "\"defaultOption\" \"" + defaultOption + "\" matches no optionId in \"options\"";
}

// --- AbTestConfig

void AbTestConfig::LoadStoredChoice()
{
    mCurrentOptionId = engine::Preferences::GetString(GetStorageKey());
    mCurrentVariantName = engine::Preferences::GetString(GetVariantNameKey());
}

void AbTestConfig::SetAbOptions(std::unique_ptr<AbOptions> options)
{
    LOOPWAY_ASSERT(options != nullptr, "SetAbOptions needs an option set");
    LOOPWAY_ASSERT(!options->FindFault(),
                   "SetAbOptions was given an unusable option set; check parsed files with FindFault first");
    mAbOptions = std::move(options);
}

void AbTestConfig::UseDefaultOption(const std::string& variantName)
{
    LOOPWAY_ASSERT(mAbOptions != nullptr, "UseDefaultOption before the option set was attached at start-up");
    StoreChoice(mAbOptions->defaultOption, variantName);
}

void AbTestConfig::UseOptionId(const std::string& optionId, const std::string& variantName)
{
    StoreChoice(optionId, variantName);
}

void AbTestConfig::StoreChoice(const std::string& optionId, const std::string& variantName)
{
    mCurrentOptionId = optionId;
    mCurrentVariantName = variantName;
    engine::Preferences::SetString(GetStorageKey(), mCurrentOptionId);
    engine::Preferences::SetString(GetVariantNameKey(), mCurrentVariantName);
}

int AbTestConfig::GetActiveOptionIndex() const
{
    LOOPWAY_ASSERT(mAbOptions != nullptr,
                   "an option was read before the option set was attached at start-up");
    const AbOptionList options = mAbOptions->GetOptions();
    if (!mCurrentOptionId.empty())
        for (std::size_t i = 0; i < options.size(); ++i)
            if (options[i].optionId == mCurrentOptionId)
                return int(i);
    for (std::size_t i = 0; i < options.size(); ++i)
        if (options[i].optionId == mAbOptions->defaultOption)
            return int(i);
    return -1; // unreachable: attached sets always have their default
}

const AbOption& AbTestConfig::GetActiveOption() const
{
    const int index = GetActiveOptionIndex();
    LOOPWAY_ASSERT(index >= 0, "the attached option set has no default option");
    return mAbOptions->GetOptions()[std::size_t(index)];
}

// --- AbOptionsFile

std::optional<std::string> AbOptionsFile::ReadText(const std::string& fileName)
{
    return FileService::ReadFile(fileName);
}

void AbOptionsFile::ReportRefused(std::string_view configName, std::string_view fileName,
                                  std::string_view fault)
{
    engine::Log::Error(configName, engine::Format("{0}: {1}; using the built-in options", fileName, fault));
}

std::optional<std::string> AbOptionsFile::ParseTop(std::string_view text, nlohmann::json& document)
{
    document = nlohmann::json::parse(text, nullptr, false);
    if (document.is_discarded())
        return std::string("is not valid JSON");
    if (!document.is_object())
        return std::string("is not a JSON object");
    auto options = document.find("options");
    if (options == document.end())
        return std::string("has no \"options\"");
    if (!options->is_array())
        return std::string("\"options\" is not an array");
    return std::nullopt;
}

std::optional<std::string> AbOptionsFile::ReadString(const nlohmann::json& object, std::string_view where,
                                                     const char* key, std::string& out)
{
    auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return std::nullopt;
    if (!it->is_string())
        return "\"" + std::string(where) + key + "\" is not a string";
    out = it->get<std::string>();
    return std::nullopt;
}

namespace
{
std::string OutsideRange(std::string_view where, const char* key, const std::string& value,
                         const std::string& min, const std::string& max)
{
    return engine::Format("\"{0}{1}\" is {2}, outside the allowed range [{3}, {4}]", where, key, value, min,
                          max);
}
} // namespace

std::optional<std::string> AbOptionsFile::ReadInt(const nlohmann::json& object, std::string_view where,
                                                  const char* key, int& out, int min, int max)
{
    auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return std::nullopt;
    if (!it->is_number_integer())
        return "\"" + std::string(where) + key + "\" is not an integer";
    // The JSON reader keeps non-negative integers unsigned.
    const bool fits = it->is_number_unsigned()
                          ? it->get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<int>::max())
                          : it->get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                                it->get<std::int64_t>() <= std::numeric_limits<int>::max();
    if (!fits)
        return "\"" + std::string(where) + key + "\" is out of range";
    const int value = int(it->get<std::int64_t>());
    if (value < min || value > max)
        return OutsideRange(where, key, std::to_string(value), std::to_string(min), std::to_string(max));
    out = value;
    return std::nullopt;
}

std::optional<std::string> AbOptionsFile::ReadFloat(const nlohmann::json& object, std::string_view where,
                                                    const char* key, float& out, float min, float max)
{
    auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return std::nullopt;
    if (!it->is_number())
        return "\"" + std::string(where) + key + "\" is not a number";
    const double value = it->get<double>();
    if (!std::isfinite(value) || std::abs(value) > double(std::numeric_limits<float>::max()))
        return "\"" + std::string(where) + key + "\" is out of range";
    if (value < double(min) || value > double(max))
        return OutsideRange(where, key, engine::Format("{0}", value), engine::Format("{0}", min),
                            engine::Format("{0}", max));
    out = float(value);
    return std::nullopt;
}

std::optional<std::string> AbOptionsFile::ReadBool(const nlohmann::json& object, std::string_view where,
                                                   const char* key, bool& out)
{
    auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return std::nullopt;
    if (!it->is_boolean())
        return "\"" + std::string(where) + key + "\" is not true or false";
    out = it->get<bool>();
    return std::nullopt;
}
} // namespace loopway
