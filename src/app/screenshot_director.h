#pragma once
// The screenshot director: drives the whole game (AppInit, as built at start-up) to a named screen
// the way a player gets there — a tap on the title, the bot for play, no input to die on purpose, the
// back button, and the screens' buttons through their own click handlers — then stops, leaving the
// screen to be drawn.
//
// Screens are a table of name → steps (ShotScreens); a new screen is one more entry built from the
// director's steps. Each entry also says which state and popup it ends on, and Reach checks that the
// game got there, so a picture never silently shows the wrong screen.

#include "engine/core/event.h"
#include "engine/core/math.h"
#include "game/game_state_manager.h"
#include "game/popup.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace loopway
{
class AppInit;
namespace engine
{
class Button;
class InputQueue;
} // namespace engine
namespace bot
{
class Bot;
}
} // namespace loopway

namespace loopway::app
{
/// What the director needs of a backend: run one tick, the queue its input goes into, the screen.
class ScreenDriver
{
  public:
    virtual ~ScreenDriver() = default;
    /// Runs one World frame, delivering what was queued.
    virtual void Tick() = 0;
    virtual engine::InputQueue& Queue() = 0;
    /// Pixels.
    virtual engine::Vec2 ScreenSize() const = 0;
    /// Seconds per tick.
    virtual double TickSeconds() const = 0;
};

class ShotDirector;

/// One step on the way to a screen; false when the game did not do what the step waited for (the
/// step logs why).
struct ShotStep
{
    std::function<bool(ShotDirector&)> Run;
};

/// A named screen: the steps that reach it from the title, and where it must end.
struct ShotScreen
{
    std::string_view Name;
    std::string_view Description;
    std::vector<ShotStep> Steps;
    GameState ExpectedState = GameState::Title;
    /// The popup on top at the end; nullopt: no popup may be open.
    std::optional<Popup> ExpectedPopup;
    /// The level (1-based) played when --level does not say; nullopt: the stored current level.
    std::optional<int> DefaultLevel;
    /// The screen is one of the sandbox SDK's (it runs with the sandbox unless --sdk none).
    bool NeedsSdk = false;
    /// With NeedsSdk: the sandbox screen that must be up at the end (a SandboxSdk::Screen value).
    int SdkScreen = 0;
};

/// Every named screen, in the order --screenshots takes them.
const std::vector<ShotScreen>& ShotScreens();
/// The screen of that name, or null.
const ShotScreen* FindShotScreen(std::string_view name);
/// "title, run, …" for messages.
std::string ShotScreenNames();
/// The enumerator's name ("InGame"), for reports and messages.
std::string_view GameStateName(GameState state);

class ShotDirector
{
  public:
    /// Bot runs are seeded with `seed` (the game's own Random is seeded by the caller).
    ShotDirector(AppInit& app, ScreenDriver& driver, std::uint64_t seed);
    ~ShotDirector();
    ShotDirector(const ShotDirector&) = delete;
    ShotDirector& operator=(const ShotDirector&) = delete;

    /// Runs the screen's steps from a freshly built game; false (logged) when a step failed or the
    /// game ended somewhere else than the screen expects.
    bool Reach(const ShotScreen& screen);
    /// Ticks run so far.
    std::uint64_t Ticks() const { return mTicks; }

    // --- Steps, for the table ---------------------------------------------------------------------
    /// Runs the given game time with no input (animations and popups settle).
    bool Settle(double seconds);
    /// Taps the middle of the screen on the title: the current level starts.
    bool StartRunFromTitle();
    /// The bot plays until the painted share is at least `share` (0 to 1).
    bool PlayUntilPainted(float share);
    /// Paints past the share a revive needs on this level, then lets go: the runner runs into the
    /// next obstacle and the revive popup opens.
    bool DieForRevive();
    /// The bot plays until the level is won and the success screen is up.
    bool PlayToWin();
    /// The back button, pressed and released.
    bool PressBack();
    /// Raises the button's click as a tap on it would; false when the button is missing or hidden.
    bool Click(engine::Button* button, std::string_view what);
    /// Waits (no input) for the state to be on top.
    bool WaitForState(GameState state, double seconds);

    AppInit& App() { return mApp; }

  private:
    void Tick();
    /// Ticks until done() or the game time runs out; the bot plays meanwhile when `play` is set.
    bool RunUntil(const std::function<bool()>& done, double seconds, bool play);
    void Tap(engine::Vec2 at);
    void StopBot();

    AppInit& mApp;
    ScreenDriver& mDriver;
    std::uint64_t mSeed;
    std::uint64_t mTicks = 0;
    int mBotRuns = 0;
    std::unique_ptr<bot::Bot> mBot;
    engine::EventHandle mLevelStartedHandle;
};
} // namespace loopway::app
