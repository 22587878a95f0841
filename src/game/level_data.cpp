#include "game/level_data.h"

#include "engine/core/log.h"
#include "game/file_service.h"

namespace loopway
{
namespace
{
const char* SOURCE = "LevelData";
}

std::unique_ptr<LevelData>& LevelData::Slot()
{
    static std::unique_ptr<LevelData> instance;
    return instance;
}

LevelData::Loader& LevelData::DefaultLoader()
{
    static Loader loader;
    return loader;
}

LevelData& LevelData::Instance()
{
    auto& slot = Slot();
    if (!slot)
    {
        Loader loader = DefaultLoader();
        if (!loader)
            loader = [](const std::string& name) { return FileService::ReadFile(name); };
        slot = std::make_unique<LevelData>(std::move(loader));
    }
    return *slot;
}

void LevelData::ResetInstance(Loader loader)
{
    DefaultLoader() = std::move(loader);
    Slot().reset();
}

LevelData::LevelData(Loader loader) : mLoader(std::move(loader))
{
    auto text = mLoader("level_info");
    if (!text)
    {
        engine::Log::Error(SOURCE, "level_info: file not found");
        return;
    }
    auto parsed = Gld::ParseLevelsInfo("level_info", *text);
    if (!parsed.Ok())
    {
        engine::Log::Error(SOURCE, parsed.error);
        return;
    }
    mLevels = std::move(*parsed.value);
    mValid = !mLevels.levels.empty();
    if (!mValid)
        engine::Log::Error(SOURCE, "level_info: levels: the list is empty");
}

int LevelData::ClampLevelIndex(int i) const
{
    int last = LevelCount() - 1;
    if (i < 0)
        i = 0;
    return i < last ? i : (last < 0 ? 0 : last);
}

const Gld::LevelInfo& LevelData::GetLevelInfo(int i) const
{
    static const Gld::LevelInfo empty{};
    if (mLevels.levels.empty())
        return empty;
    return mLevels.levels[size_t(ClampLevelIndex(i))];
}

Gld::ParseResult<Gld::LevelDefinition> LevelData::LoadLevelDefinition(int i) const
{
    std::string name = LevelFileName(ClampLevelIndex(i));
    auto text = mLoader(name);
    if (!text)
        return {std::nullopt, name + ": file not found"};
    return Gld::ParseLevelDefinition(name, *text);
}

const Gld::LevelDefinition* LevelData::GetLevelDefinition(int i)
{
    int clamped = ClampLevelIndex(i);
    if (clamped == mCurrentLoadedLevelIndex && mCurrentLoadedLevel)
        return &*mCurrentLoadedLevel;
    auto result = LoadLevelDefinition(clamped);
    if (!result.Ok())
    {
        engine::Log::Error(SOURCE, result.error);
        mCurrentLoadedLevel.reset();
        mCurrentLoadedLevelIndex = -1;
        return nullptr;
    }
    mCurrentLoadedLevel = std::move(result.value);
    mCurrentLoadedLevelIndex = clamped;
    return &*mCurrentLoadedLevel;
}

std::optional<std::string> LevelData::GetNarrativeForLevelIndex(int i) const
{
    return GetLevelInfo(i).narrative;
}

Gld::Difficulty LevelData::GetDifficultyForLevel(int i) const
{
    return GetLevelInfo(i).GetDifficulty();
}
} // namespace loopway
