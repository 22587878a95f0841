#include "content/ui/theme.h"

#include "engine/core/assert.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

#include <algorithm>
#include <string>

namespace loopway::theme
{
namespace
{
engine::RectTransform& Place(engine::SceneObject& parent, std::string_view name, engine::Vec2 size,
                             engine::Vec2 position)
{
    engine::RectTransform& rect = engine::CreateUiObject(parent, std::string(name));
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(position);
    return rect;
}

engine::Color StyleColor(ButtonStyle style)
{
    switch (style)
    {
    case ButtonStyle::Primary:
        return PRIMARY;
    case ButtonStyle::Secondary:
        return SECONDARY;
    case ButtonStyle::Close:
        return DANGER;
    }
    return PRIMARY;
}
} // namespace

engine::Image& MakeMask(engine::SceneObject& parent)
{
    engine::RectTransform& rect = engine::CreateUiObject(parent, "Mask");
    rect.StretchToParent();
    rect.SetIgnoreSafeArea(true);
    engine::Image& image = rect.Owner().AddComponent<engine::Image>();
    image.SetColor(MASK);
    image.SetDimsBeneath(true);
    return image;
}

engine::Image& MakeRoundedRect(engine::SceneObject& parent, std::string_view name, engine::Vec2 size,
                               engine::Vec2 position, engine::Color color, float radius)
{
    engine::Image& image = Place(parent, name, size, position).Owner().AddComponent<engine::Image>();
    image.SetShape(engine::ImageShape::RoundedRectangle);
    image.SetCornerRadius(radius);
    image.SetColor(color);
    return image;
}

engine::Text& MakeLabel(engine::SceneObject& parent, std::string_view name, std::string_view text,
                        float fontSize, engine::Color color, engine::Vec2 size, engine::Vec2 position,
                        bool bold)
{
    engine::Text& label = Place(parent, name, size, position).Owner().AddComponent<engine::Text>();
    label.SetText(text);
    label.SetFontSize(fontSize);
    label.SetBestFit(true, MIN_TEXT_SIZE, fontSize);
    label.SetBold(bold);
    label.SetColor(color);
    return label;
}

CountdownRing MakeCountdownRing(engine::SceneObject& parent, engine::Vec2 centre, float diameter,
                                float ringWidth, const CountdownRingStyle& style)
{
    const auto disc = [&](std::string_view name, float size, engine::Color color) -> engine::Image&
    {
        engine::Image& image = MakeRoundedRect(parent, name, {size, size}, centre, color, size * 0.5f);
        image.SetShape(engine::ImageShape::Ellipse);
        image.SetRaycastTarget(false);
        return image;
    };
    CountdownRing ring;
    disc("CountdownTrack", diameter, style.Track);
    ring.Fill = &disc("CountdownFill", diameter, style.Fill);
    ring.Fill->SetFillMethod(engine::FillMethod::Radial360);
    const float hole = diameter - 2 * ringWidth;
    disc("CountdownHole", hole, style.Hole);
    ring.Number =
        &MakeLabel(parent, "Countdown", "5", style.FontSize, style.Text, {hole - 20, 150}, centre, true);
    return ring;
}

engine::Button& MakeButton(engine::SceneObject& parent, std::string_view name, std::string_view label,
                           ButtonStyle style, engine::Vec2 size, engine::Vec2 position)
{
    engine::Image& background = MakeRoundedRect(parent, name, size, position, StyleColor(style),
                                                std::min(BUTTON_RADIUS, size.y * 0.5f));
    engine::SceneObject& object = background.Owner();
    engine::Button& button = object.AddComponent<engine::Button>();
    button.SetTargetGraphic(&background);
    MakeLabel(object, "Label", label, BUTTON_TEXT_SIZE, TEXT_ON_BUTTON, {size.x - 2 * PADDING, size.y - 24},
              {0, 0}, true);
    return button;
}

engine::Text& ButtonLabel(engine::Button& button)
{
    engine::SceneObject* label = button.Owner().FindChild("Label");
    LOOPWAY_ASSERT(label != nullptr && label->GetComponent<engine::Text>() != nullptr,
                   "ButtonLabel: not a button made by theme::MakeButton");
    return *label->GetComponent<engine::Text>();
}

engine::Button& MakeCloseButton(engine::SceneObject& panel, engine::Vec2 panelSize)
{
    const engine::Vec2 corner{panelSize.x * 0.5f - CLOSE_BUTTON_SIZE * 0.35f,
                              panelSize.y * 0.5f - CLOSE_BUTTON_SIZE * 0.35f};
    engine::Button& button = MakeButton(panel, "CloseButton", "X", ButtonStyle::Close,
                                        {CLOSE_BUTTON_SIZE, CLOSE_BUTTON_SIZE}, corner);
    button.Owner().GetComponent<engine::Image>()->SetShape(engine::ImageShape::Ellipse);
    return button;
}

engine::RectTransform& MakeCoin(engine::SceneObject& parent, std::string_view name, float diameter,
                                engine::Vec2 position)
{
    engine::RectTransform& rect = Place(parent, name, {diameter, diameter}, position);
    engine::Image& rim = rect.Owner().AddComponent<engine::Image>();
    rim.SetShape(engine::ImageShape::Ellipse);
    rim.SetColor(COIN_RIM);
    rim.SetRaycastTarget(false);
    engine::RectTransform& face = Place(rect.Owner(), "Face", {diameter * 0.8f, diameter * 0.8f}, {0, 0});
    engine::Image& disc = face.Owner().AddComponent<engine::Image>();
    disc.SetShape(engine::ImageShape::Ellipse);
    disc.SetColor(COIN);
    disc.SetRaycastTarget(false);
    return rect;
}
} // namespace loopway::theme
