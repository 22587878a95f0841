// loopway_level_generator: writes assets/level_info.json and assets/level_N.json from the
// difficulty curve. Deterministic: the same curve, count and seed give byte-identical files.

#include "level_generator/curve.h"
#include "level_generator/generator.h"

#include "engine/core/log.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

using namespace loopway;

namespace
{
constexpr const char* SOURCE = "LevelGenerator";

const char* USAGE = "usage: loopway_level_generator [--curve FILE] [--out DIR] [--count N] [--seed S]\n"
                    "  --curve FILE  difficulty curve (default: tools/level_curve.json)\n"
                    "  --out DIR     where the level files go (default: assets)\n"
                    "  --count N     number of levels (default: the curve's levelCount)\n"
                    "  --seed S      seed of the generator's own random stream (default: the curve's seed)\n";

// Accepts the text only if the whole of it is one number that fits T: "12x", "", " 5" and "+5"
// give nullopt, as does a value too large for T, or "-1" when T is unsigned.
template <typename T> std::optional<T> ParseNumber(std::string_view text)
{
    T value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<std::string> ReadFile(const std::filesystem::path& path)
{
    // Binary mode hands the bytes over unchanged on platforms that would translate line endings.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

/// Writes through a temporary file and a rename, so an interrupted run never leaves half a level.
bool WriteFile(const std::filesystem::path& path, const std::string& text)
{
    std::filesystem::path temp = path;
    // The suffix goes after the full name (level_1.json.tmp), so the temporary file lies in the
    // target's own folder and the rename does not have to cross file systems.
    temp += ".tmp";
    {
        // The inner scope closes the stream before the rename. The explicit flush brings out
        // errors, such as a full disk, that buffered output would otherwise hide until the
        // destructor, where nobody could see them.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out || !(out << text) || !out.flush())
            return false;
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    return !ec;
}
} // namespace

int main(int argc, char** argv)
{
    std::string curvePath = "tools/level_curve.json";
    std::string outDir = "assets";
    // Left empty unless given on the command line, because the defaults come from the curve, which
    // is read only after the options are parsed.
    std::optional<int> count;
    std::optional<uint64_t> seed;

    // Exit code 2 means a bad command line, 1 a failure while reading, generating or writing.
    for (int i = 1; i < argc; ++i)
    {
        std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h")
        {
            std::fputs(USAGE, stdout);
            return 0;
        }
        if (arg != "--curve" && arg != "--out" && arg != "--count" && arg != "--seed")
        {
            engine::Log::Error(SOURCE, "unknown option '" + std::string(arg) + "'");
            std::fputs(USAGE, stderr);
            return 2;
        }
        if (i + 1 >= argc)
        {
            engine::Log::Error(SOURCE, std::string(arg) + " needs a value");
            return 2;
        }
        // Takes the next argument whatever it looks like, so "--out --seed" names a folder
        // "--seed". The extra increment keeps the loop from reading the value as an option.
        std::string_view value = argv[++i];
        if (arg == "--curve")
            curvePath = value;
        else if (arg == "--out")
            outDir = value;
        else if (arg == "--count")
        {
            count = ParseNumber<int>(value);
            if (!count || *count < 1)
            {
                engine::Log::Error(SOURCE, "--count needs a whole number of at least 1, got '" +
                                               std::string(value) + "'");
                return 2;
            }
        }
        else
        {
            seed = ParseNumber<uint64_t>(value);
            if (!seed)
            {
                engine::Log::Error(SOURCE, "--seed needs a whole number of 0 or more, got '" +
                                               std::string(value) + "'");
                return 2;
            }
        }
    }

    std::optional<std::string> text = ReadFile(curvePath);
    if (!text)
    {
        engine::Log::Error(SOURCE, curvePath + ": cannot be read");
        return 1;
    }
    tools::CurveResult curve = tools::ParseCurve(curvePath, *text);
    if (!curve.Ok())
    {
        engine::Log::Error(SOURCE, curve.error);
        return 1;
    }
    // All files are built in memory before the first one is written, so a curve that cannot be
    // turned into levels leaves the existing files untouched.
    tools::GenerateResult result = tools::GenerateLevels(
        *curve.value, count.value_or(curve.value->levelCount), seed.value_or(curve.value->seed));
    if (!result.Ok())
    {
        engine::Log::Error(SOURCE, curvePath + ": " + result.error);
        return 1;
    }

    std::error_code ec;
    // A folder that already exists is not an error here.
    std::filesystem::create_directories(outDir, ec);
    if (ec)
    {
        engine::Log::Error(SOURCE, outDir + ": cannot create the folder (" + ec.message() + ")");
        return 1;
    }
    // Stops at the first file that fails; the ones before it have already replaced their old
    // versions.
    for (const tools::GeneratedFile& file : result.files)
        if (!WriteFile(std::filesystem::path(outDir) / file.name, file.text))
        {
            engine::Log::Error(SOURCE,
                               (std::filesystem::path(outDir) / file.name).string() + ": cannot be written");
            return 1;
        }
    // One less than the number of files, since level_info.json is among them and is not a level.
    engine::Log::Info(SOURCE, "wrote " + std::to_string(result.files.size() - 1) + " levels to " + outDir);
    return 0;
}
