#pragma once
// The whole game built as at start-up (AppInit), headless, with a player's hands: taps on the screen
// and on popup buttons, the back button, a triangle dropped in front of the runner. Levels come from
// the two fixture levels (level 1 no obstacles, level 2 a triangle) unless a test gives its own
// loader. SetUp builds the world but not the game: call Start().

#include "run_fixture.h"

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "flow/app_init.h"
#include "game/popup_manager.h"
#include "progression/mission_config.h"
#include "progression/skin_state.h"
#include "services/analytics_service.h"
#include "ui/back_button_handler.h"

#include <functional>
#include <memory>

namespace loopway::test
{
class AppFixture : public PrefsFixture
{
  protected:
    static constexpr engine::Vec2 TRACK_CENTRE{540, 960};

    /// The level files the game reads; the fixture levels unless given.
    explicit AppFixture(LevelData::Loader levels = &ReadFixtureLevel) : mLevels(std::move(levels)) {}

    void SetUp() override
    {
        PrefsFixture::SetUp();
        engine::Time::Reset(1.0f / 120.0f);
        GameStateManager::ClearStateStack();
        LevelData::ResetInstance(mLevels);
        ASSERT_TRUE(LevelData::Instance().IsValid());
        ResetConfigs();
        SkinState::Reset();
        RvService::Instance().SetServiceImplementation(std::make_unique<NullRvService>());
        InterstitialService::SetServiceImplementation(std::make_unique<NullInterstitialService>());
        mWorld = std::make_unique<engine::World>();
        mBackend = std::make_unique<platform::HeadlessBackend>(*mWorld);
    }

    void TearDown() override
    {
        Stop();
        mBackend.reset();
        mWorld.reset();
        AnimationCompletionEvent::OnAnimationComplete.Clear();
        GameStateManager::ClearStateStack();
        BackButtonHandler::SetExternalBackButtonHandler(nullptr);
        AnalyticsService::SetServiceImplementation(std::make_unique<NullAnalyticsService>());
        LevelData::ResetInstance();
        ResetConfigs();
        SkinState::Reset();
        PrefsFixture::TearDown();
    }

    static void ResetConfigs()
    {
        ReviveConfig::ResetInstance();
        CoinConfig::ResetInstance();
        MissionConfig::ResetInstance();
    }

    void Start(AppInitOptions options = {}) { mApp = std::make_unique<AppInit>(*mWorld, std::move(options)); }
    void Stop()
    {
        mApp.reset();
        if (mWorld)
            mWorld->FreeDestroyed();
    }
    /// Stop, then a fresh start on the same store, as a second launch of the game.
    void Restart(AppInitOptions options = {})
    {
        Stop();
        GameStateManager::ClearStateStack();
        ResetConfigs();
        SkinState::Reset();
        Start(std::move(options));
    }

    void Frames(int count) { mBackend->RunFrames(std::uint64_t(count)); }
    bool RunUntil(const std::function<bool()>& done, float limitSeconds = 30)
    {
        for (int i = 0; i < int(limitSeconds * 120); ++i)
        {
            if (done())
                return true;
            Frames(1);
        }
        return done();
    }
    engine::Vec2 ScreenCentre(engine::Canvas& canvas, const engine::SceneObject& object)
    {
        canvas.RefreshLayout();
        engine::Vec2 corners[4];
        object.GetComponent<engine::RectTransform>()->GetWorldCorners(corners);
        return canvas.WorldToScreen((corners[0] + corners[2]) * 0.5f);
    }
    void Tap(engine::Vec2 at)
    {
        mBackend->Queue().PushPress(1, at);
        Frames(1);
        mBackend->Queue().PushRelease(1, at);
        Frames(2);
    }
    void TapPopupButton(const engine::Button& button)
    {
        Tap(ScreenCentre(*mApp->Popups().canvas, button.Owner()));
    }
    void TapScreenButton(const engine::Button& button)
    {
        Tap(ScreenCentre(mApp->ScreensCanvas(), button.Owner()));
    }
    void PressBack()
    {
        mBackend->Queue().PushBackPressed();
        Frames(1);
        mBackend->Queue().PushBackReleased();
        Frames(1);
    }
    static GameState Top() { return GameStateManager::GetTopLevelState(); }
    /// Starts the current level from the title, as a player does.
    void Play()
    {
        Frames(2);
        Tap(TRACK_CENTRE);
        ASSERT_EQ(Top(), GameState::InGame);
    }
    /// A triangle (obstacle 1) on the track `radians` ahead of the runner: a runner that never jumps
    /// dies on it.
    void PlaceTriangleAhead(float radians = 0.6f)
    {
        GameContext& context = mApp->Context();
        Scene& scene = context.GetScene();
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
        Entity e = context.GetFactory().CreateEntity(
            triangle, engine::Vec2{utils::Math::Wrap(angle + direction * radians, utils::Math::TWO_PI),
                                   context.Shape().Radius()});
        ASSERT_TRUE(e.IsValid());
        // Placed by hand, it has no definition to reappear from.
        auto& reappearance = scene.GetComponent<ReappearanceComponent>();
        if (reappearance.HasComponent(e))
            reappearance.DestroyComponent(e);
        scene.GetSystem<PositioningSystem>().RunFrame();
    }

    LevelData::Loader mLevels;
    std::unique_ptr<engine::World> mWorld;
    std::unique_ptr<platform::HeadlessBackend> mBackend;
    std::unique_ptr<AppInit> mApp;
};
} // namespace loopway::test
