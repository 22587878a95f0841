#include "fuzz_targets.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/prefs/memory_preference_store.h"
#include "engine/prefs/preferences.h"
#include "engine/scene/world.h"
#include "flow/game_context.h"
#include "flow/level_session.h"
#include "game/coin_config.h"
#include "game/gld.h"
#include "game/level_data.h"
#include "game/stored.h"
#include "platform/headless/input_script.h"
#include "progression/mission_config.h"
#include "progression/mission_state.h"
#include "progression/profile_state.h"
#include "progression/revive_config.h"
#include "progression/skin_state.h"
#include "stats/global_player_statistics.h"
#include "stats/statistics.h"
#include "stats/statistics_data.h"

#include <cmath>
#include <memory>
#include <string>

namespace loopway::fuzz
{
namespace
{
// A value that came through a reader must be usable: finite numbers in the ranges the readers promise.
void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

void CheckFinite(float value)
{
    Check(std::isfinite(value));
}

void CheckRange(const Gld::FloatRange& range)
{
    CheckFinite(range.a);
    CheckFinite(range.b);
}

void LevelFile(std::string_view input)
{
    auto parsed = Gld::ParseLevelDefinition("level_1", std::string(input));
    Check(parsed.Ok() != !parsed.error.empty());
    if (!parsed.Ok())
        return;
    const Gld::LevelDefinition& level = *parsed.value;
    CheckRange(level.player.speed);
    Check(std::abs(level.player.speed.Draw()) >= 1.0f);
    const Gld::Jump& jump = level.player.jump;
    CheckFinite(jump.GetRaiseGravity());
    CheckFinite(jump.GetFallGravity());
    CheckFinite(jump.GetJumpVelocity());
    for (const Gld::GameElement& element : level.gameElements)
    {
        CheckRange(element.position);
        CheckRange(element.movementSpeed);
        CheckRange(element.lifespan);
        CheckFinite(element.jump.GetRaiseGravity());
        CheckFinite(element.jump.GetFallGravity());
        CheckFinite(element.jump.GetJumpVelocity());
        CheckFinite(element.position.Draw());
        element.reappearance.count.Draw();
        CheckRange(element.projectile.velocity);
    }
    (void)level.GetMusic();
}

// An accepted level is played: built into a game scene and run for a while without a touch (the
// runner dies at the first obstacle it meets, wins, or the time is up). Whatever a level file may
// hold must not reach an assert or undefined behaviour in the simulation.
void LevelPlay(std::string_view input)
{
    if (!Gld::ParseLevelDefinition("level_1", std::string(input)).Ok())
        return;
    const std::string level(input);
    LevelData::ResetInstance(
        [&level](const std::string& name) -> std::optional<std::string>
        {
            if (name == "level_info")
                return std::string(R"({"levels": [{"radius": 0.7, "shapeColor": ["#ff0000", "#00ff00"]}]})");
            return level;
        });
    // One scene for the whole process, as the game keeps one: building a level empties it first.
    static engine::World* world = new engine::World();
    static GameContext* context = new GameContext(*world);
    static LevelSession* session = []
    {
        LevelSession& made = world->CreateObject("LevelSession").AddComponent<LevelSession>();
        made.Init(*context);
        return &made;
    }();
    engine::Random::Seed(input.size());
    if (!session->StartLevel(0))
        return;
    constexpr float DT = 1.0f / 60.0f;
    for (int frame = 0; frame < 60 * 30 && session->Outcome() == SessionOutcome::Running; ++frame)
        world->RunFrame(DT);
    const float painted = session->Painted();
    Check(painted >= 0 && painted <= 1.0001f);
    LevelData::ResetInstance();
}

void LevelList(std::string_view input)
{
    auto parsed = Gld::ParseLevelsInfo("level_info", std::string(input));
    Check(parsed.Ok() != !parsed.error.empty());
    if (!parsed.Ok())
        return;
    for (const Gld::LevelInfo& level : parsed.value->levels)
    {
        CheckFinite(level.radius);
        (void)level.GetShapeColor(0);
        (void)level.GetShapeColor(1);
        (void)level.GetShadowColor();
        (void)level.GetDifficulty();
    }
}

void CoinSettings(std::string_view input)
{
    CoinOptions options;
    if (CoinConfig::ParseOptions(input, options))
        return;
    CoinConfig::Instance().SetAbOptions(std::move(options));
    Check(CoinConfig::Instance().GetCoinsRewardedFromRv() >= 0);
    (void)CoinConfig::Instance().GetNumberOfDailyRvAllowed();
    CoinConfig::ResetInstance();
}

void ReviveSettings(std::string_view input)
{
    ReviveOptions options;
    if (ReviveConfig::ParseOptions(input, options))
        return;
    ReviveConfig::Instance().SetAbOptions(std::move(options));
    const float minimum = ReviveConfig::Instance().GetMinimumScoreForRevive();
    Check(std::isfinite(minimum) && minimum >= 0 && minimum <= 1);
    ReviveConfig::ResetInstance();
}

void MissionSettings(std::string_view input)
{
    MissionOptions options;
    if (MissionConfig::ParseOptions(input, options))
        return;
    MissionConfig::Instance().SetAbOptions(std::move(options));
    (void)MissionConfig::Instance().IsEnabled();
    MissionConfig::ResetInstance();
}

void StatisticsFile(std::string_view input)
{
    LevelStatistics table;
    std::string fault;
    if (!GlobalPlayerStatistics::Parse(input, table, fault))
    {
        Check(!fault.empty() && table.levels.empty());
        return;
    }
    for (const LevelStatisticsEntry& entry : table.levels)
    {
        Check(entry.level >= 1);
        Check(std::isfinite(entry.avg_runs_per_user) && entry.avg_runs_per_user >= 0);
        Check(entry.users_percent_of_total >= 0 && entry.users_percent_of_total <= 1);
    }
}

// The stored records, each read the way the game reads it at start-up: the player's statistics
// (the Statistics behaviour), the unlocked skins (SkinState) and the mission state (MissionState),
// plus the levels kept as plain ints. The input is the stored text of every record at once.
void StoredRecords(std::string_view input)
{
    engine::Preferences::SetStore(std::make_unique<engine::MemoryPreferenceStore>());
    Stored::ResetWarnings();
    const std::string text(input);
    engine::Preferences::SetString(Statistics::STATISTICS_KEY, text);
    engine::Preferences::SetString(SkinState::UNLOCKED_SKINS_KEY, text);
    engine::Preferences::SetString(MissionState::MISSION_STATE_KEY, text);
    engine::Preferences::SetString(MissionState::ACTIVE_MISSION_KEY, text);
    engine::Preferences::SetString(MissionState::END_OF_MISSION_KEY, text);
    // The first bytes also become the stored levels, so odd ints reach the level reads.
    int number = 0;
    for (size_t i = 0; i < input.size() && i < 4; ++i)
        number = int(unsigned(number) << 8 | static_cast<unsigned char>(input[i]));
    engine::Preferences::SetInt(ProfileState::CURRENT_LEVEL_KEY, number);
    engine::Preferences::SetInt(MissionState::MISSION_INDEX_KEY, number);

    (void)StatisticsData::FromJson(text);
    SkinState::Reset();
    (void)SkinState::UnlockedSkins();
    (void)SkinState::CurrentSkin();
    const int level = ProfileState::CurrentLevel();
    Check(level >= 0 && level < ProfileState::MAX_STORED_LEVEL + 1);
    {
        engine::World world;
        engine::SceneObject& game = world.CreateObject("Game");
        game.AddComponent<Statistics>();
        MissionState& missions = game.AddComponent<MissionState>();
        for (MissionId id : ALL_MISSION_IDS)
            (void)missions.GetMissionStatus(id);
        world.Destroy(&game);
        world.FreeDestroyed();
    }
    SkinState::Reset();
}

void InputScript(std::string_view input)
{
    auto script = platform::ParseInputScript(input, "script");
    if (!script)
        return;
    double last = 0;
    for (const auto& touch : script->Events)
    {
        Check(std::isfinite(touch.Time) && touch.Time >= last);
        last = touch.Time;
    }
}

constexpr Target TARGETS[] = {
    {"level_file", LevelFile},           {"level_play", LevelPlay},
    {"level_list", LevelList},           {"coin_settings", CoinSettings},
    {"revive_settings", ReviveSettings}, {"mission_settings", MissionSettings},
    {"statistics_file", StatisticsFile}, {"stored_records", StoredRecords},
    {"input_script", InputScript},
};
} // namespace

std::span<const Target> Targets()
{
    return TARGETS;
}

const Target* FindTarget(std::string_view name)
{
    for (const Target& target : TARGETS)
        if (target.Name == name)
            return &target;
    return nullptr;
}

void Prepare()
{
    engine::Log::SetSink([](engine::LogLevel, std::string_view, std::string_view) {});
    engine::Preferences::SetStore(std::make_unique<engine::MemoryPreferenceStore>());
}
} // namespace loopway::fuzz
