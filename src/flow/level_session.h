#pragma once
// LevelSession: plays one level in a GameContext — builds it, runs the scene every frame, and stops
// at the first win or kill. It is the plain driver of the headless runner, the level verifier and the
// window's attract loop; the run controller with revives and screens drives the full game.

#include "ecs/entity.h"
#include "engine/core/event.h"
#include "engine/scene/behaviour.h"
#include "game/player_info.h"

namespace loopway
{
class GameContext;

enum class SessionOutcome
{
    None, // not started, or the level could not be built
    Running,
    Won,
    Died,
};

class LevelSession : public engine::Cloneable<LevelSession, engine::Behaviour>
{
  public:
    LevelSession() = default;
    LevelSession(const LevelSession& other) : Cloneable(other) {}
    ~LevelSession() override;

    /// Binds the session to a context (subscribes to its progress and kill events). The subscriptions
    /// end with the session, or with the context if it goes first; StartLevel needs the context alive.
    void Init(GameContext& context);
    /// Empties the scene and builds level `levelIndex` (zero-based). False, with the file and fault
    /// already reported, when the level cannot be built.
    bool StartLevel(int levelIndex, PlayerInfo playerInfo = PlayerInfo::CreatePlayerInfo());

    SessionOutcome Outcome() const { return mOutcome; }
    int LevelIndex() const { return mLevelIndex; }
    /// Seconds of play since the level started.
    double Seconds() const { return mSeconds; }
    /// Share of the circle painted, 0..1.
    float Painted() const;
    /// Raised once when the run ends (won or died).
    engine::Event<SessionOutcome> OnEnded;

    void Update() override;
    void OnDestroy() override { Unsubscribe(); }

  private:
    void End(SessionOutcome outcome);
    void Unsubscribe();

    GameContext* mContext = nullptr;
    SessionOutcome mOutcome = SessionOutcome::None;
    int mLevelIndex = 0;
    double mSeconds = 0;
    engine::EventConnection mCompleteConnection, mKilledConnection;
};

const char* SessionOutcomeName(SessionOutcome outcome);
} // namespace loopway
