#pragma once
// The game in the window: started by AppInit as on a phone, from the title screen (or, with
// --level N, straight into level N), or driven by the screenshot director to a named screen.

#include "app/options.h"
#include "platform/shell/app_loop.h"

#include <memory>

namespace loopway::app
{
struct ShotScreen;

class DesktopGame
{
  public:
    explicit DesktopGame(const Options& options);
    ~DesktopGame();
    DesktopGame(const DesktopGame&) = delete;
    DesktopGame& operator=(const DesktopGame&) = delete;

    /// Hooks that build the whole game into the shell's World; the exit confirmation's Yes (or
    /// closing the window) quits. Each Build first tears down what an earlier Build made.
    platform::GameHooks Hooks();
    /// The screen the next Build drives the game to before it returns (null: none, the window as
    /// the player gets it). With a screen the game runs on throw-away data unless --data-dir is
    /// given, makes no sound, and Build fails when the screen is not reached.
    void SetShot(const ShotScreen* screen);

    struct State;

  private:
    std::shared_ptr<State> mState;
};
} // namespace loopway::app
