#pragma once
// The sandbox SDK's own screens, drawn above the game on a canvas of their own and marked "SANDBOX":
// the full-screen test ad, the purchase sheet, one dialog (sign-in, rate us, more apps, privacy,
// leaderboard, achievements) and the banner strip at the bottom. Built from engine UI pieces only: the
// SDK knows nothing of the game's look.

#include "engine/core/event.h"

#include <string_view>

namespace loopway
{
namespace engine
{
class Button;
class Canvas;
class RectTransform;
class SceneObject;
class Text;
class World;
} // namespace engine
class SandboxSdk;

namespace sandbox_overlay
{
/// Above the game's popups (100) and its social canvas (200).
constexpr int SORTING_ORDER = 300;
constexpr std::string_view MARK = "SANDBOX";
} // namespace sandbox_overlay

struct SandboxOverlay
{
    engine::Canvas* Canvas = nullptr;

    engine::SceneObject* AdScreen = nullptr;
    engine::Text* AdTitle = nullptr;
    engine::Text* AdCountdown = nullptr;
    engine::Text* AdReward = nullptr;
    engine::Button* AdCloseButton = nullptr;

    engine::SceneObject* Sheet = nullptr;
    engine::Text* SheetItem = nullptr;
    engine::Text* SheetPrice = nullptr;
    engine::Text* SheetStatus = nullptr;
    engine::Button* BuyButton = nullptr;
    engine::Button* CancelButton = nullptr;

    engine::SceneObject* Dialog = nullptr;
    engine::Text* DialogTitle = nullptr;
    engine::Text* DialogBody = nullptr;
    engine::Button* ConfirmButton = nullptr;
    engine::Text* ConfirmLabel = nullptr;
    engine::Button* DismissButton = nullptr;
    engine::Text* DismissLabel = nullptr;

    engine::SceneObject* Banner = nullptr;
    engine::RectTransform* BannerRect = nullptr;

    // The buttons' wiring to the SDK: it ends with the overlay, which the SDK owns.
    engine::EventConnections Connections;
};

/// The object that runs the SDK's Update every frame, on the main thread.
engine::SceneObject& CreateSandboxDriver(engine::World& world, SandboxSdk& sdk);
/// Builds the screens (all hidden) on `layer`, their buttons wired to `sdk`. Canvases of one layer
/// draw in the order their roots were made: build it after the game's own screens.
SandboxOverlay BuildSandboxOverlay(engine::World& world, std::string_view layer, SandboxSdk& sdk);
/// Destroys what BuildSandboxOverlay made.
void DestroySandboxOverlay(engine::World& world, SandboxOverlay& overlay);
} // namespace loopway
