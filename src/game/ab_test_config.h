#pragma once
// Remotely chosen option sets. An option-set file lists options and names a default; a config
// remembers which option this installation uses (its id and the experiment's variant name, both in
// the preference store) and answers with the active option:
//   1. the first option, in file order, whose optionId equals the stored id exactly;
//   2. else the first option whose optionId equals the file's defaultOption.
// A stored id missing from the file therefore falls back to the default without being rewritten,
// and becomes active again if a later file brings it back.
//
// Sets are attached once at start-up and must be usable (at least one option, a default that names
// one of them); a broken or missing file is reported and replaced by the config's built-in set.

#include <cstddef>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace loopway
{
/// One option of a set.
struct AbOption
{
    std::string optionId;
};

/// The options of a set as AbOption, whatever the record type that holds them.
class AbOptionList
{
  public:
    AbOptionList() = default;
    template <typename T>
    explicit AbOptionList(std::span<const T> items)
        : mData(items.data()), mCount(items.size()),
          mAt([](const void* data, std::size_t i) -> const AbOption&
              { return static_cast<const T*>(data)[i]; })
    {
    }
    std::size_t size() const { return mCount; }
    bool empty() const { return mCount == 0; }
    const AbOption& operator[](std::size_t i) const { return mAt(mData, i); }

  private:
    const void* mData = nullptr;
    std::size_t mCount = 0;
    const AbOption& (*mAt)(const void*, std::size_t) = nullptr;
};

/// One parsed option-set file.
class AbOptions
{
  public:
    virtual ~AbOptions() = default;
    /// The set's options in file order.
    virtual AbOptionList GetOptions() const = 0;

    /// The optionId of the option used when nothing else is chosen.
    std::string defaultOption;

    /// Why the set cannot be used ("has no options", "defaultOption ... matches no option"), or nullopt.
    std::optional<std::string> FindFault() const;
};

/// The choice of one option out of a set.
class AbTestConfig
{
  public:
    virtual ~AbTestConfig() = default;
    AbTestConfig(const AbTestConfig&) = delete;
    AbTestConfig& operator=(const AbTestConfig&) = delete;

    /// The current id becomes the set's defaultOption; both id and variant name are stored.
    virtual void UseDefaultOption(const std::string& variantName);
    /// The current id and variant name become the arguments and are stored.
    virtual void UseOptionId(const std::string& optionId, const std::string& variantName);
    virtual std::string_view GetStorageKey() const = 0;
    virtual std::string_view GetVariantNameKey() const = 0;

    const std::string& GetVariantName() const { return mCurrentVariantName; }
    const std::string& GetCurrentOptionId() const { return mCurrentOptionId; }
    /// The option at GetActiveOptionIndex(); the set must be attached.
    const AbOption& GetActiveOption() const;
    /// Index of the active option (rules above); the set must be attached.
    int GetActiveOptionIndex() const;
    bool HasAbOptions() const { return mAbOptions != nullptr; }
    const AbOptions* GetAbOptions() const { return mAbOptions.get(); }

  protected:
    AbTestConfig() = default;
    /// Reads the stored id and variant name (empty when missing); concrete configs call it when
    /// constructed, since the keys come from their overrides.
    void LoadStoredChoice();
    /// Makes the choice current and stores it under both keys.
    void StoreChoice(const std::string& optionId, const std::string& variantName);
    /// Attaches a usable set (asserts on a broken one: parsed files are checked before this).
    void SetAbOptions(std::unique_ptr<AbOptions> options);

    std::string mCurrentOptionId;
    std::string mCurrentVariantName;
    std::unique_ptr<AbOptions> mAbOptions;
};

/// Reading option-set files: one object with "defaultOption" (string) and "options" (array of
/// objects, each with "optionId" and the option's own fields). A field missing from the text keeps
/// its zero value; a field of the wrong type, or a set that cannot be used, refuses the file with
/// one error naming the file and the key.
class AbOptionsFile
{
  public:
    /// Reads the common shape into `options`, calling readFields(entry, option, where) for each entry
    /// after its optionId; readFields returns the fault text or nullopt. The fault, or nullopt.
    template <typename Options, typename ReadFields>
    static std::optional<std::string> Parse(std::string_view text, Options& options, ReadFields readFields);

    // Field readers: the fault naming `where` and `key`, or nullopt (absent keys leave `out` alone).
    static std::optional<std::string> ReadString(const nlohmann::json& object, std::string_view where,
                                                 const char* key, std::string& out);
    // Numbers must also lie inside [min, max]; outside, the fault names the allowed range.
    static std::optional<std::string> ReadInt(const nlohmann::json& object, std::string_view where,
                                              const char* key, int& out,
                                              int min = std::numeric_limits<int>::min(),
                                              int max = std::numeric_limits<int>::max());
    static std::optional<std::string> ReadFloat(const nlohmann::json& object, std::string_view where,
                                                const char* key, float& out,
                                                float min = -std::numeric_limits<float>::max(),
                                                float max = std::numeric_limits<float>::max());
    static std::optional<std::string> ReadBool(const nlohmann::json& object, std::string_view where,
                                               const char* key, bool& out);

    /// Reads and parses the file `fileName` through the file service. A missing or refused file
    /// logs one error (naming the file and the fault) under `configName` and gives `builtin`.
    template <typename Options, typename ReadFields>
    static std::unique_ptr<Options> Load(std::string_view configName, const std::string& fileName,
                                         Options builtin, ReadFields readFields)
    {
        auto parsed = std::make_unique<Options>();
        std::optional<std::string> text = ReadText(fileName);
        std::optional<std::string> fault =
            text ? Parse(*text, *parsed, readFields) : std::optional<std::string>("file not found");
        if (!fault)
            return parsed;
        ReportRefused(configName, fileName, *fault);
        return std::make_unique<Options>(std::move(builtin));
    }

  private:
    static std::optional<std::string> ReadText(const std::string& fileName);
    static void ReportRefused(std::string_view configName, std::string_view fileName, std::string_view fault);
    // The top-level object and its "options" array, or the fault.
    static std::optional<std::string> ParseTop(std::string_view text, nlohmann::json& document);
};
} // namespace loopway

#include <nlohmann/json.hpp>

namespace loopway
{
template <typename Options, typename ReadFields>
std::optional<std::string> AbOptionsFile::Parse(std::string_view text, Options& options,
                                                ReadFields readFields)
{
    nlohmann::json document;
    if (auto fault = ParseTop(text, document))
        return fault;
    if (auto fault = ReadString(document, "", "defaultOption", options.defaultOption))
        return fault;
    const nlohmann::json& entries = document["options"];
    options.options.clear();
    options.options.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        const std::string where = "options[" + std::to_string(i) + "].";
        const nlohmann::json& entry = entries[i];
        if (!entry.is_object())
            return "options[" + std::to_string(i) + "] is not an object";
        auto& option = options.options.emplace_back();
        if (auto fault = ReadString(entry, where, "optionId", option.optionId))
            return fault;
        if (auto fault = readFields(entry, option, std::string_view(where)))
            return fault;
    }
    return options.FindFault();
}
} // namespace loopway
