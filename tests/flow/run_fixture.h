#pragma once
// A headless game world with the run controller, the standard outcome handler, the revive state
// and the coins, on the two fixture levels: level 1 has no obstacles (won after one lap), level 2
// a triangle ahead of the runner (a runner that never jumps dies on it). Frames are stepped by the
// headless backend at 1/120 s. The death animation's end is raised by the fixture one frame after
// each kill (no animation system runs here).

#include "content/ui/revive_popup_layout.h"
#include "engine/core/time.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "flow/game_context.h"
#include "flow/game_run_controller.h"
#include "flow/standard_run_outcome_handler.h"
#include "game/coin_config.h"
#include "game/game_state_manager.h"
#include "game/level_data.h"
#include "game/popup_manager.h"
#include "geometry/math.h"
#include "platform/headless/headless_backend.h"
#include "progression/coin_manager.h"
#include "progression/prefs_fixture.h"
#include "progression/revive_config.h"
#include "progression/revive_state.h"
#include "services/interstitial_service.h"
#include "services/rv_service.h"
#include "simulation/entity_definition.h"
#include "simulation/kill_system.h"
#include "simulation/movement_component.h"
#include "simulation/player_component.h"
#include "simulation/position_component.h"
#include "simulation/positioning_system.h"
#include "simulation/reappearance_component.h"
#include "ui/presentation/animation_event_relays.h"

#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace loopway::test
{
/// Records every interstitial request; completes at once unless told to hold them.
class RecordingInterstitialService final : public InterstitialService
{
  public:
    std::vector<std::string>* Log = nullptr;
    bool Hold = false;
    std::vector<InterstitialCallback> Held;

    void ShowInterstitial(const std::string& location, InterstitialCallback callback) override
    {
        if (Log)
            Log->push_back("interstitial:" + location);
        if (Hold)
            Held.push_back(std::move(callback));
        else if (callback)
            callback();
    }
};

inline std::optional<std::string> ReadFixtureLevel(const std::string& name)
{
    std::ifstream in(std::string(LOOPWAY_TEST_FIXTURES) + "/levels/" + name + ".json");
    if (!in)
        return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class RunFixture : public PrefsFixture
{
  protected:
    static constexpr int CLEAR_LEVEL = 0;
    static constexpr int SPIKE_LEVEL = 1;

    void SetUp() override
    {
        PrefsFixture::SetUp();
        engine::Time::Reset(1.0f / 120.0f);
        GameStateManager::ClearStateStack();
        GameStateManager::PushState(GameState::Title);
        LevelData::ResetInstance(&ReadFixtureLevel);
        ASSERT_TRUE(LevelData::Instance().IsValid());
        UseReviveMinimum(10);
        CoinConfig::ResetInstance();
        CoinConfig::Instance().SetAbOptions(CoinConfig::BuiltInOptions());
        RvService::Instance().SetServiceImplementation(std::make_unique<NullRvService>());
        auto interstitials = std::make_unique<RecordingInterstitialService>();
        mInterstitials = interstitials.get();
        mInterstitials->Log = &mEvents;
        InterstitialService::SetServiceImplementation(std::move(interstitials));

        mWorld = std::make_unique<engine::World>();
        mBackend = std::make_unique<platform::HeadlessBackend>(*mWorld);
        mContext = std::make_unique<GameContext>(*mWorld);
        // The popup manager and the popups exist before the run controller, as at start-up.
        mPopupRoot = &mWorld->CreateObject("Popups");
        mPopups = &mPopupRoot->AddComponent<PopupManager>();
        const int uiLayer = mWorld->Layers().Add("UI", 10);
        engine::Canvas& canvas = engine::CreateCanvas(*mWorld, "Canvas", uiLayer);
        mCanvasObject = &canvas.Owner();
        mRevivePopup = BuildRevivePopup(canvas.Owner(), true);
        mPopups->SetPopup(Popup::Revive, mRevivePopup.Root);
        mStore = &engine::CreateUiObject(canvas.Owner(), "Store").Owner();
        mPopups->SetPopup(Popup::Store, mStore);
        mRun = &mWorld->CreateObject("Run");
        mReviveState = &mRun->AddComponent<ReviveState>();
        mCoins = &mRun->AddComponent<CoinManager>();
        mHandler = &mRun->AddComponent<StandardRunOutcomeHandler>();
        mController = &mRun->AddComponent<GameRunController>();
        mController->mStandardRunOutcomeHandler = mHandler;
        mController->mCountdownLabel = &BuildReviveCountdownLabel(canvas.Owner());
        Scene& scene = mContext->GetScene();
        scene.AddObject<GameRunController>(*mController);
        scene.AddObject<GameRun>(*mController);
        mController->Init(scene);
        mReviveState->Init(scene);
        RecordRunEvents();
    }

    void TearDown() override
    {
        // Everything that listens to the context goes first.
        mWorld->Destroy(mRun);
        mWorld->Destroy(mCanvasObject);
        mWorld->Destroy(mPopupRoot);
        mContext.reset();
        mBackend.reset();
        mWorld.reset();
        AnimationCompletionEvent::OnAnimationComplete.Clear();
        GameStateManager::ClearStateStack();
        InterstitialService::SetServiceImplementation(std::make_unique<NullInterstitialService>());
        LevelData::ResetInstance();
        ReviveConfig::ResetInstance();
        CoinConfig::ResetInstance();
        PrefsFixture::TearDown();
    }

    static void UseReviveMinimum(float percent)
    {
        ReviveOptions options;
        options.defaultOption = "test";
        ReviveOption option;
        option.optionId = "test";
        option.minimumScoreForRevive = percent;
        options.options.push_back(option);
        ReviveConfig::ResetInstance();
        ReviveConfig::Instance().SetAbOptions(options);
    }

    void RecordRunEvents()
    {
        mConnections += mController->OnLevelStarted.Add(
            [this](LevelMode mode, ChallengeType type)
            {
                mEvents.push_back(std::string("started:") + LevelModeName(mode) +
                                  (type == ChallengeType::Mission ? ":mission" : ""));
            });
        mConnections += mController->OnLevelSuccessful.Add(
            [this](ChallengeType, int level) { mEvents.push_back("successful:" + std::to_string(level)); });
        mConnections += mController->OnGameOver.Add([this] { mEvents.push_back("gameOver"); });
        mConnections += mController->OnGameCancelled.Add([this] { mEvents.push_back("cancelled"); });
        mStateHandle = GameStateManager::OnStateChanged.Add(
            [this](GameState state) { mEvents.push_back("state:" + std::to_string(int(state))); });
        mConnections += mContext->GetScene().GetSystem<KillSystem>().OnPlayerKilled.Add(
            [this](const PlayerDeathInfo&)
            {
                mEvents.push_back("killed");
                mPendingDeathAnimation = true;
            });
    }

    /// One frame; a kill seen in the previous frame ends its death animation first.
    void Frame()
    {
        if (mPendingDeathAnimation)
        {
            mPendingDeathAnimation = false;
            AnimationCompletionEvent::NotifyAnimationComplete();
        }
        mBackend->RunFrames(1);
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame();
    }
    void Seconds(float seconds) { Frames(int(std::lround(seconds * 120.0f))); }
    /// Frames until the predicate holds; false after the limit.
    bool RunUntil(const std::function<bool()>& done, float limitSeconds = 30)
    {
        for (int i = 0; i < int(limitSeconds * 120); ++i)
        {
            if (done())
                return true;
            Frame();
        }
        return done();
    }
    /// A triangle on the track a little ahead of the runner (the obstacle timeline is not needed).
    void PlaceTriangleAhead(float radians = 0.6f)
    {
        Scene& scene = mContext->GetScene();
        Entity runner = scene.GetComponent<PlayerComponent>().GetOwner(PlayerComponent::Index{0});
        auto& positions = scene.GetComponent<PositionComponent>();
        auto& movement = scene.GetComponent<MovementComponent>();
        const float angle = positions.mPositions[positions.GetComponentIndex(runner)].x;
        const float direction =
            movement.mPerimeterVelocities[movement.GetComponentIndex(runner)] > 0 ? 1.0f : -1.0f;
        EntityDefinition triangle;
        triangle.entityType = EntityType::Triangle;
        triangle.scale = {0.07f, 0.06f};
        triangle.entityLifetime = 60;
        triangle.obstacleIndex = 1;
        Entity e = mContext->GetFactory().CreateEntity(
            triangle, engine::Vec2{utils::Math::Wrap(angle + direction * radians, utils::Math::TWO_PI),
                                   mContext->Shape().Radius()});
        ASSERT_TRUE(e.IsValid());
        // Placed by hand, it has no definition to reappear from.
        auto& reappearance = scene.GetComponent<ReappearanceComponent>();
        if (reappearance.HasComponent(e))
            reappearance.DestroyComponent(e);
        // Its object goes where it stands now, so the next frame's contacts are not from the origin.
        scene.GetSystem<PositioningSystem>().RunFrame();
    }
    bool HasRunner() { return mContext->GetScene().GetComponent<PlayerComponent>().GetCount() > 0; }
    int EntityCount() { return int(mContext->GetScene().GetEntityManager().GetActiveEntities().size()); }
    bool Saw(const std::string& event) const
    {
        for (const std::string& e : mEvents)
            if (e == event)
                return true;
        return false;
    }
    int CountOf(const std::string& event) const
    {
        int n = 0;
        for (const std::string& e : mEvents)
            n += e == event;
        return n;
    }

    std::unique_ptr<engine::World> mWorld;
    std::unique_ptr<platform::HeadlessBackend> mBackend;
    std::unique_ptr<GameContext> mContext;
    engine::SceneObject* mRun = nullptr;
    engine::SceneObject* mPopupRoot = nullptr;
    engine::SceneObject* mCanvasObject = nullptr;
    PopupManager* mPopups = nullptr;
    RevivePopupLayout mRevivePopup;
    engine::SceneObject* mStore = nullptr;
    ReviveState* mReviveState = nullptr;
    CoinManager* mCoins = nullptr;
    StandardRunOutcomeHandler* mHandler = nullptr;
    GameRunController* mController = nullptr;
    RecordingInterstitialService* mInterstitials = nullptr;
    std::vector<std::string> mEvents;
    engine::EventConnection mStateHandle;
    bool mPendingDeathAnimation = false;
    engine::EventConnections mConnections;
};

/// An outcome handler that answers with a script of results and records what it was asked.
class ScriptedHandler final : public RunOutcomeHandler
{
  public:
    std::vector<std::string>* Log = nullptr;
    std::vector<ReviveResult> Answers; // one per death, in order; Stop when exhausted
    bool HoldSuccess = false;
    SuccessfulRunCallback PendingSuccess;
    FailedRunCallback PendingFailure;
    bool HoldFailure = false;

    void OnRunSuccessful(int levelIndex, SuccessfulRunCallback callback) override
    {
        Log->push_back("handler:success:" + std::to_string(levelIndex));
        if (HoldSuccess)
            PendingSuccess = std::move(callback);
        else
            callback();
    }
    void OnRunFailed(int levelIndex, FailedRunCallback callback) override
    {
        Log->push_back("handler:failed:" + std::to_string(levelIndex));
        if (HoldFailure)
        {
            PendingFailure = std::move(callback);
            return;
        }
        ReviveResult answer = ReviveResult::Stop;
        if (mNext < Answers.size())
            answer = Answers[mNext++];
        callback(answer);
    }
    void OnRunCancelled(int levelIndex) override
    {
        Log->push_back("handler:cancelled:" + std::to_string(levelIndex));
    }

  private:
    std::size_t mNext = 0;
};
} // namespace loopway::test
