// A fixed seed and a fixed list of presses give a fixed final state, on three shipped levels: an easy
// one, one with moving rectangles and one with a cannon. Each is played twice, as the headless level
// runner plays it (a LevelSession) and as the whole game plays it (a tap on the title, the run
// controller, the revive popup answered), and the end state is hashed. The expected hashes hold in
// the sanitizer build and the optimised build alike: a change to them is a change of behaviour.

#include "app_fixture.h"

#include "engine/core/random.h"
#include "engine/scene/transform.h"
#include "flow/level_session.h"
#include "progression/option_sets.h"
#include "progression/profile_state.h"
#include "simulation/entity_definition_component.h"
#include "simulation/level_progress.h"
#include "simulation/physics_component.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace loopway::test
{
namespace
{
constexpr double TICK = 1.0 / 120.0;
constexpr std::uint64_t SEED = 20261225;

/// The touch goes down at the start of tick `Tick` (counted from the level's start) and up
/// `Duration` ticks later.
struct Press
{
    int Tick;
    int Duration;
};

/// FNV-1a over the bytes of each value widened to a double (or an integer to 64 bits).
class StateHash
{
  public:
    void Add(double value)
    {
        std::uint64_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        AddBits(bits);
    }
    void Add(std::int64_t value) { AddBits(std::uint64_t(value)); }
    void Add(int value) { Add(std::int64_t(value)); }
    void Add(std::uint64_t value) { AddBits(value); }
    std::uint64_t Value() const { return mHash; }

  private:
    void AddBits(std::uint64_t bits)
    {
        for (int i = 0; i < 8; ++i)
        {
            mHash ^= (bits >> (8 * i)) & 0xff;
            mHash *= 0x100000001b3ull;
        }
    }
    std::uint64_t mHash = 0xcbf29ce484222325ull;
};

/// The runner, the painted spans and every placed element of the scene. Elements are taken in the
/// order of their values, not of their stores, so a change of storage order alone does not count.
void HashScene(Scene& scene, const LevelProgress& progress, StateHash& hash)
{
    auto& positions = scene.GetComponent<PositionComponent>();
    auto& players = scene.GetComponent<PlayerComponent>();
    auto& movement = scene.GetComponent<MovementComponent>();
    auto& physics = scene.GetComponent<PhysicsComponent>();
    auto& definitions = scene.GetComponent<EntityDefinitionComponent>();

    hash.Add(int(players.GetCount()));
    for (auto i = PlayerComponent::Index{0}; i < players.GetComponentCount(); ++i)
    {
        const Entity runner = players.GetOwner(i);
        if (auto p = positions.GetComponentIndexOptional(runner); p.IsValid())
        {
            hash.Add(double(positions.mPositions[p].x));
            hash.Add(double(positions.mPositions[p].y));
            hash.Add(double(positions.mRotations[p]));
        }
        auto m = movement.GetComponentIndexOptional(runner);
        hash.Add(m.IsValid() ? double(movement.mPerimeterVelocities[m]) : -1.0);
        auto v = physics.GetComponentIndexOptional(runner);
        hash.Add(v.IsValid() ? double(physics.mVerticalVelocities[v]) : -1.0);
    }

    hash.Add(int(progress.Spans().Count()));
    for (const Span& span : progress.Spans())
    {
        hash.Add(double(span.start));
        hash.Add(double(span.end));
    }
    hash.Add(double(progress.TotalFill()));

    std::vector<std::array<double, 10>> elements;
    for (auto i = PositionComponent::Index{0}; i < positions.GetComponentCount(); ++i)
    {
        const Entity owner = positions.GetOwner(i);
        if (players.HasComponent(owner))
            continue;
        auto d = definitions.GetComponentIndexOptional(owner);
        std::array<double, 10> e{};
        e[0] = d.IsValid() ? double(int(definitions.mEntityDefinitions[d].entityType)) : -1.0;
        e[1] = positions.mPositions[i].x;
        e[2] = positions.mPositions[i].y;
        e[3] = positions.mRotations[i];
        if (const engine::Transform* t = positions.GetTransform(i))
        {
            const engine::Vec3 at = t->LocalPosition();
            e[4] = at.x;
            e[5] = at.y;
            e[6] = t->LocalRotation();
            e[7] = t->LocalScale().x;
            e[8] = t->LocalScale().y;
            e[9] = t->Owner().ActiveSelf() ? 1.0 : 0.0;
        }
        elements.push_back(e);
    }
    std::sort(elements.begin(), elements.end());
    hash.Add(int(elements.size()));
    for (const auto& e : elements)
        for (double value : e)
            hash.Add(value);
    hash.Add(int(scene.GetEntityManager().GetActiveEntities().size()));
}

struct HashCase
{
    int Level; // one-based, as on the command line
    std::vector<Press> Presses;
    int Ticks;       // at most; the level runner stops earlier at a win or a death
    int CoinRevives; // whole game: revive offers taken with coins; later ones are declined
    SessionOutcome LevelRunnerOutcome;
    std::vector<std::string> GameEvents; // whole game: what happened, in order
    std::uint64_t LevelRunnerHash;
    std::uint64_t GameHash;
};

void PrintTo(const HashCase& c, std::ostream* out)
{
    *out << "level " << c.Level;
}

// The presses were chosen so that level 2 is won and the others end in a death: in the whole game the
// revive on level 12 is declined, the one on level 54 is taken with coins.
const std::vector<HashCase>& Cases()
{
    static const std::vector<HashCase> cases = {
        {2,
         {{524, 7}, {1143, 14}},
         3000,
         0,
         SessionOutcome::Won,
         {"started:New", "won"},
         3566147277918892244ull,
         6076064923937249417ull},
        {12,
         {{525, 7}},
         3000,
         0,
         SessionOutcome::Died,
         {"started:New", "killed", "declined"},
         81151004192924039ull,
         17679281538670507110ull},
        {54,
         {{342, 14}, {471, 7}},
         3000,
         1,
         SessionOutcome::Died,
         {"started:New", "killed", "coinsRevive", "started:CoinsRevive", "won", "closed:SkinUnlocked"},
         7280065572494886815ull,
         11488298504341376878ull},
    };
    return cases;
}

/// Presses as the headless runner's script takes them: seconds of game time.
platform::InputScript ScriptOf(const std::vector<Press>& presses)
{
    platform::InputScript script;
    for (const Press& p : presses)
    {
        script.Events.push_back({platform::ScriptedTouch::Kind::Press, double(p.Tick + 1) * TICK});
        script.Events.push_back(
            {platform::ScriptedTouch::Kind::Release, double(p.Tick + 1 + p.Duration) * TICK});
    }
    return script;
}

class RunHashTest : public AppFixture, public ::testing::WithParamInterface<HashCase>
{
  protected:
    RunHashTest() : AppFixture(LevelData::Loader{}) {} // the shipped levels

    /// As `loopway --headless --level N --seed S --script FILE` plays: a session stepped by the backend.
    std::pair<SessionOutcome, std::uint64_t> PlayWithLevelRunner(const HashCase& c)
    {
        engine::Random::Seed(SEED);
        LoadOptionSets();
        GameContext context(*mWorld);
        auto& session = mWorld->CreateObject("LevelSession").AddComponent<LevelSession>();
        session.Init(context);
        EXPECT_TRUE(session.StartLevel(c.Level - 1));
        mBackend->SetScript(ScriptOf(c.Presses));
        // Every tick's state goes into the hash, so a difference shows however it ends.
        StateHash hash;
        int ticks = 0;
        while (ticks < c.Ticks && session.Outcome() == SessionOutcome::Running)
        {
            mBackend->RunFrames(1);
            ++ticks;
            HashScene(context.GetScene(), context.Progress(), hash);
        }
        hash.Add(ticks);
        hash.Add(int(session.Outcome()));
        hash.Add(session.Seconds());
        const SessionOutcome outcome = session.Outcome();
        mWorld->Destroy(&session.Owner());
        mWorld->FreeDestroyed();
        return {outcome, hash.Value()};
    }

    /// As a player plays the whole game: a tap on the title starts the level; the presses follow from
    /// the run's start; a revive offer is taken with coins the first time and declined after.
    std::uint64_t PlayWholeGame(const HashCase& c, std::vector<std::string>& log)
    {
        ProfileState::SetBestLevel(c.Level - 1);
        ProfileState::SetCurrentLevel(c.Level - 1);
        engine::Random::Seed(SEED);
        Start();
        mApp->Coins().SetTotalCoins(1000);
        GameRunController& controller = mApp->Controller();
        int starts = 0, wins = 0, gameOvers = 0;
        auto started = controller.OnLevelStarted.Add(
            [&](LevelMode mode, ChallengeType)
            {
                ++starts;
                log.push_back(std::string("started:") + LevelModeName(mode));
            });
        auto won = controller.OnLevelSuccessful.Add(
            [&](ChallengeType, int)
            {
                ++wins;
                log.push_back("won");
            });
        auto over = controller.OnGameOver.Add([&] { ++gameOvers; });
        int kills = 0;
        auto killed = mApp->Context().GetScene().GetSystem<KillSystem>().OnPlayerKilled.Add(
            [&](const PlayerDeathInfo&)
            {
                ++kills;
                log.push_back("killed");
            });
        Play();
        PopupManager& popups = *mApp->Popups().manager;
        const RevivePopupLayout& revive = mApp->RevivePopupView();
        std::size_t next = 0;
        int revivesTaken = 0;
        int releaseAt = -1;
        int tick = 0;
        StateHash hash;
        for (; tick < c.Ticks; ++tick)
        {
            if (tick > 0)
            {
                HashScene(mApp->Context().GetScene(), mApp->Context().Progress(), hash);
                hash.Add(int(Top()));
                hash.Add(std::uint64_t(popups.OpenPopupCount()));
            }
            const GameState top = Top();
            if (top == GameState::LevelFailed || top == GameState::LevelSuccessful)
                break;
            if (popups.IsOpen(Popup::Revive) && revive.CoinButton->Owner().ActiveInHierarchy())
            {
                if (revivesTaken < c.CoinRevives)
                {
                    ++revivesTaken;
                    log.push_back("coinsRevive");
                    TapPopupButton(*revive.CoinButton);
                }
                else
                {
                    log.push_back("declined");
                    PressBack();
                }
                continue;
            }
            if (popups.IsAnyPopupOpen())
            {
                log.push_back("closed:" + std::string(PopupName(popups.Top())));
                PressBack();
                continue;
            }
            // A press due while a popup was answered comes as soon as the run is back.
            if (releaseAt >= 0 && tick >= releaseAt)
            {
                mBackend->Queue().PushRelease(0, TRACK_CENTRE);
                releaseAt = -1;
            }
            if (releaseAt < 0 && next < c.Presses.size() && c.Presses[next].Tick <= tick)
            {
                mBackend->Queue().PushPress(0, TRACK_CENTRE);
                releaseAt = tick + c.Presses[next].Duration;
                ++next;
            }
            Frames(1);
        }
        HashScene(mApp->Context().GetScene(), mApp->Context().Progress(), hash);
        hash.Add(tick);
        hash.Add(int(Top()));
        hash.Add(starts);
        hash.Add(wins);
        hash.Add(gameOvers);
        hash.Add(kills);
        hash.Add(mApp->Coins().TotalCoins());
        hash.Add(ReviveState::Instance().CurrentReviveIndex());
        hash.Add(ProfileState::CurrentLevel());
        hash.Add(ProfileState::BestLevel());
        return hash.Value();
    }
};
} // namespace

TEST_P(RunHashTest, TheHeadlessLevelRunnerEndsInTheSameState)
{
    const HashCase& c = GetParam();
    const auto [outcome, hash] = PlayWithLevelRunner(c);
    EXPECT_EQ(outcome, c.LevelRunnerOutcome);
    EXPECT_EQ(hash, c.LevelRunnerHash);
}

TEST_P(RunHashTest, TheWholeGameEndsInTheSameState)
{
    const HashCase& c = GetParam();
    std::vector<std::string> log;
    const std::uint64_t hash = PlayWholeGame(c, log);
    EXPECT_EQ(log, c.GameEvents);
    EXPECT_EQ(hash, c.GameHash);
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, RunHashTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<HashCase>& testInfo)
                         { return "Level" + std::to_string(testInfo.param.Level); });
} // namespace loopway::test
