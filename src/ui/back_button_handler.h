#pragma once
// BackButtonHandler: one meaning of the device back button per situation. The SDK is asked first (it
// may close its own advertisement), then an open popup is closed or asked, then the current game
// state decides. At most one of them acts per press; presses before Init are ignored.

#include "engine/core/event.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/component.h"
#include "game/game_state_manager.h"

#include <array>
#include <functional>

namespace loopway
{
class Scene;
class GameRun;
enum class Popup : int;

/// Returns true when it consumed the press.
using BackButtonDelegate = std::function<bool()>;

class BackButtonHandler final : public engine::Cloneable<BackButtonHandler, engine::Behaviour>
{
  public:
    using Handler = void (*)(BackButtonHandler&);
    static constexpr std::size_t STATE_COUNT = 6;
    static constexpr const char* BACK_TO_MAIN_MENU_LOCATION = "backToMainMenu";

    BackButtonHandler();
    /// A clone starts uninitialised, with no listeners.
    BackButtonHandler(const BackButtonHandler& other);
    ~BackButtonHandler() override;

    /// Asked before anything else; null when the SDK is unavailable.
    static const BackButtonDelegate& ExternalBackButtonHandler() { return smExternalBackButtonHandler; }
    static void SetExternalBackButtonHandler(BackButtonDelegate handler)
    {
        smExternalBackButtonHandler = std::move(handler);
    }

    /// Takes the run controller from the scene and follows popups and game states.
    void Init(Scene& scene);
    /// One press of the back button: what Update does when the key went down this frame.
    void HandleBackButton();

    void Update() override;
    void OnDestroy() override;

    bool IsInitialized() const { return mIsInitialized; }
    bool ArePopupsOpen() const { return mArePopupsOpen; }

    void References(engine::ReferenceVisitor& refs);

  private:
    static void ExitConfirmation(BackButtonHandler& self);
    static void CancelGame(BackButtonHandler& self);
    static void GoToTitleScreen(BackButtonHandler& self);
    static void PopState(BackButtonHandler& self);
    void Unsubscribe();

    static inline BackButtonDelegate smExternalBackButtonHandler;

    const std::array<Handler, STATE_COUNT> HANDLERS;
    Handler mBackButtonHandler = nullptr; // null until the first state notification
    bool mIsInitialized = false;
    bool mArePopupsOpen = false;
    GameRun* mGameController = nullptr;
    engine::EventHandle mPopupOpenedHandle, mAllClosedHandle, mStateHandle;
    bool mSubscribedPopups = false;
};
} // namespace loopway
