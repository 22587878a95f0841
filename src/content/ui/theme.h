#pragma once
// The game's UI look: colours, type sizes, rounded panels and button styles, in canvas units of the
// 1080×1920 portrait reference (one unit is one pixel of a 1080-wide phone screen). Every popup
// layout builds from these so they read alike: a light rounded card on a dimmed game, bold titles,
// large thumb-sized buttons.

#include "engine/core/math.h"

#include <string_view>

namespace loopway::engine
{
class Button;
class Image;
class RectTransform;
class SceneObject;
class Text;
} // namespace loopway::engine

namespace loopway::theme
{
// --- Colours ---------------------------------------------------------------------------------
constexpr engine::Color MASK{0.04f, 0.04f, 0.08f, 0.6f};
constexpr engine::Color PANEL{0.98f, 0.97f, 0.94f, 1};
constexpr engine::Color CARD{0.92f, 0.91f, 0.87f, 1};
constexpr engine::Color TEXT{0.12f, 0.12f, 0.17f, 1};
constexpr engine::Color TEXT_MUTED{0.42f, 0.42f, 0.48f, 1};
constexpr engine::Color TEXT_ON_BUTTON{1, 1, 1, 1};
constexpr engine::Color PRIMARY{0.16f, 0.68f, 0.47f, 1};   // buy, continue
constexpr engine::Color SECONDARY{0.27f, 0.46f, 0.92f, 1}; // videos, information
constexpr engine::Color DANGER{0.9f, 0.33f, 0.3f, 1};      // close
constexpr engine::Color COIN{1, 0.77f, 0.18f, 1};
constexpr engine::Color COIN_RIM{0.86f, 0.56f, 0.08f, 1};

// --- Type sizes (best fit shrinks a label down to its minimum, never grows it past these) --------
constexpr float TITLE_SIZE = 88;
constexpr float HEADING_SIZE = 64;
constexpr float BODY_SIZE = 48;
constexpr float BUTTON_TEXT_SIZE = 56;
constexpr float MIN_TEXT_SIZE = 28;

// --- Shapes ------------------------------------------------------------------------------------
constexpr float PANEL_RADIUS = 56;
constexpr float CARD_RADIUS = 36;
constexpr float BUTTON_RADIUS = 40;
constexpr float BUTTON_HEIGHT = 150;
constexpr float CLOSE_BUTTON_SIZE = 128;
constexpr float PANEL_WIDTH = 940;
constexpr float PADDING = 40;
/// The least a control may measure across: 7 mm on a 420 dpi phone 1080 pixels wide.
constexpr float THUMB_SIZE = 7.0f / 25.4f * 420.0f;

enum class ButtonStyle
{
    Primary,
    Secondary,
    Close,
};

/// A full-screen dimming image (ignores the safe area, takes touches so nothing behind is hit).
engine::Image& MakeMask(engine::SceneObject& parent);
/// A rounded rectangle of the given colour, centred on its parent at `position`.
engine::Image& MakeRoundedRect(engine::SceneObject& parent, std::string_view name, engine::Vec2 size,
                               engine::Vec2 position, engine::Color color, float radius);
/// A label filling `size` at `position`; shrinks to fit (best fit) from `fontSize` down.
engine::Text& MakeLabel(engine::SceneObject& parent, std::string_view name, std::string_view text,
                        float fontSize, engine::Color color, engine::Vec2 size, engine::Vec2 position,
                        bool bold = false);
/// A rounded button with a centred white label (the label is the button's first child, "Label").
engine::Button& MakeButton(engine::SceneObject& parent, std::string_view name, std::string_view label,
                           ButtonStyle style, engine::Vec2 size, engine::Vec2 position);
/// The label a MakeButton button carries.
engine::Text& ButtonLabel(engine::Button& button);
/// A round close button ("X") at the top right corner of a panel of the given size.
engine::Button& MakeCloseButton(engine::SceneObject& panel, engine::Vec2 panelSize);
/// A countdown ring: a faint track, the fill that drains (radial), a hole in the card's colour and the
/// whole seconds in the middle. The fill and the number are what a countdown timer drives.
struct CountdownRing
{
    engine::Image* Fill = nullptr;
    engine::Text* Number = nullptr;
};
struct CountdownRingStyle
{
    engine::Color Track, Fill, Hole, Text;
    float FontSize = 120;
};
CountdownRing MakeCountdownRing(engine::SceneObject& parent, engine::Vec2 centre, float diameter,
                                float ringWidth, const CountdownRingStyle& style);
/// A coin: a gold disc with a darker rim, `diameter` across.
engine::RectTransform& MakeCoin(engine::SceneObject& parent, std::string_view name, float diameter,
                                engine::Vec2 position);
} // namespace loopway::theme
