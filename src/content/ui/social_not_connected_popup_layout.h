#pragma once
// The not-connected notice the SDK's social module shows: a canvas of its own above everything, with
// a main panel that SocialNotConnectedCanvas fits to the screen on its first frame, a message and a
// close button (which destroys the whole notice).

#include <string_view>

namespace loopway
{
namespace engine
{
class Button;
class Canvas;
class World;
} // namespace engine
class SocialNotConnectedCanvas;

namespace social_not_connected_layout
{
constexpr std::string_view TITLE = "Not connected";
constexpr std::string_view MESSAGE = "Game services need an internet connection.";
/// Above the popups.
constexpr int SORTING_ORDER = 200;
} // namespace social_not_connected_layout

struct SocialNotConnectedLayout
{
    engine::Canvas* Canvas = nullptr;
    SocialNotConnectedCanvas* Notice = nullptr;
    engine::Button* CloseButton = nullptr;
};

/// Builds the notice (shown at once) on the given layer.
SocialNotConnectedLayout BuildSocialNotConnectedCanvas(engine::World& world, int layer);
} // namespace loopway
