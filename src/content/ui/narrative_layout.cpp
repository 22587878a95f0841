/*
 * Builds the speech bubble's scene objects and draws its two icon sprites in code. The icon set
 * has to exist first, because the bubble's builder hands the view a pointer to it. The parts are
 * created under one root, and the view is added last and given the ones it works with. The icon's
 * picture and both texts are left unset here.
 */
#include "content/ui/narrative_layout.h"

#include "engine/anim/particle_emitter.h"
#include "engine/render/vector_sprite.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/narrative.h"
#include "ui/narrative_view.h"

#include <memory>

namespace loopway
{
namespace
{
constexpr engine::Color BUBBLE{1, 1, 1, 0.94f};
constexpr engine::Color INK{0.1f, 0.1f, 0.14f, 1};
constexpr engine::Color SUBTLE_INK{0.1f, 0.1f, 0.14f, 0.7f};

// The box is 1.4 times the font size high, and best fit may shrink a long line to half size: 72
// gives a box 100.8 high and a floor of 36.
engine::Text& Line(engine::SceneObject& parent, const char* name, float size, bool bold, engine::Color color,
                   engine::Vec2 position)
{
    engine::RectTransform& rect = engine::CreateUiObject(parent, name);
    rect.SetAnchoredPosition(position);
    rect.SetSizeDelta({640, size * 1.4f});
    engine::Text& text = rect.Owner().AddComponent<engine::Text>();
    text.SetFontSize(size);
    text.SetBestFit(true, size * 0.5f, size);
    text.SetBold(bold);
    text.SetColor(color);
    text.SetAlignment(engine::HorizontalAlign::Left, engine::VerticalAlign::Middle);
    return text;
}
} // namespace

NarrativeIcons BuildNarrativeIcons()
{
    engine::StrokeStyle stroke;
    stroke.Width = 0.16f;
    NarrativeIcons icons;
    // The enum values index this vector directly, so Next and Retry must both stay below 2; a
    // further icon needs a larger size.
    icons.Sprites.resize(2);
    auto next = std::make_shared<engine::VectorSprite>();
    next->FillCircle({0, 0}, 0.5f, engine::Color{0.18f, 0.72f, 0.45f, 1});
    next->FillPolygon({{-0.14f, -0.24f}, {0.24f, 0.0f}, {-0.14f, 0.24f}}, engine::Color::White());
    icons.Sprites[std::size_t(NarrativeIcon::Next)] = next;
    auto retry = std::make_shared<engine::VectorSprite>();
    retry->FillCircle({0, 0}, 0.5f, engine::Color{0.95f, 0.45f, 0.3f, 1});
    // The arrowhead below covers the arc's end at angle 0.6, which lies at about (0.21, 0.15) for
    // radius 0.26.
    retry->StrokeArc({0, 0}, 0.26f, 0.6f, 5.6f, stroke, engine::Color::White());
    retry->FillPolygon({{0.1f, 0.06f}, {0.36f, 0.06f}, {0.23f, 0.28f}}, engine::Color::White());
    icons.Sprites[std::size_t(NarrativeIcon::Retry)] = retry;
    return icons;
}

NarrativeLayout BuildNarrativeBubble(engine::SceneObject& canvasRoot, const NarrativeIcons& icons)
{
    engine::RectTransform& rootRect = engine::CreateUiObject(canvasRoot, "NarrativeBubble");
    // Both anchors are the same point, so the size below is absolute and doesn't stretch with the
    // canvas.
    rootRect.SetAnchors({0.5f, 0.72f}, {0.5f, 0.72f});
    rootRect.SetSizeDelta({900, 240});
    engine::SceneObject& root = rootRect.Owner();
    engine::Image& bubble = root.AddComponent<engine::Image>();
    bubble.SetShape(engine::ImageShape::RoundedRectangle);
    bubble.SetCornerRadius(60);
    bubble.SetColor(BUBBLE);

    // The bubble's tail points down at the track.
    engine::RectTransform& tailRect = engine::CreateUiObject(root, "Tail");
    // Half the bubble's height plus half the tail's is 120 + 30 = 150, so the edges meet without
    // overlapping. An overlap would show, since both use the same translucent colour.
    tailRect.SetAnchoredPosition({0, -150});
    tailRect.SetSizeDelta({90, 60});
    engine::Image& tail = tailRect.Owner().AddComponent<engine::Image>();
    auto tailSprite = std::make_shared<engine::VectorSprite>();
    tailSprite->FillPolygon({{-0.5f, 0.5f}, {0.5f, 0.5f}, {0, -0.5f}}, BUBBLE);
    tail.SetSprite(tailSprite);

    engine::RectTransform& iconRect = engine::CreateUiObject(root, "Icon");
    iconRect.SetAnchoredPosition({-340, 0});
    iconRect.SetSizeDelta({150, 150});
    engine::Image& icon = iconRect.Owner().AddComponent<engine::Image>();
    icon.SetPreserveAspect(true);

    // Centred at x = 90 and 640 wide, the lines run from -230 to 410, clear of the icon, whose
    // right edge is at -265.
    engine::Text& text = Line(root, "Text", 72, true, INK, {90, 35});
    engine::Text& subtext = Line(root, "Subtext", 48, false, SUBTLE_INK, {90, -55});

    engine::RectTransform& particlesRect = engine::CreateUiObject(root, "BubbleParticles");
    particlesRect.SetSizeDelta({0, 0});
    engine::ParticleEmitter& particles = particlesRect.Owner().AddComponent<engine::ParticleEmitter>();
    engine::ParticleSettings settings;
    // At 14 a second and at most 1.2 seconds of life, about 17 particles are alive at once, well
    // under this cap.
    settings.MaxParticles = 40;
    settings.Rate = 14;
    settings.LifetimeMin = 0.6f;
    settings.LifetimeMax = 1.2f;
    settings.SpeedMin = 40;
    settings.SpeedMax = 110;
    settings.SizeMin = 10;
    settings.SizeMax = 22;
    settings.EndSizeScale = 0.3f;
    settings.ColorMin = engine::Color{1.0f, 0.85f, 0.35f, 1};
    settings.ColorMax = engine::Color{1.0f, 1.0f, 0.8f, 1};
    settings.SpreadDegrees = 360;
    settings.ShapeRadius = 430;
    particles.SetSettings(settings);
    particlesRect.Owner().SetActive(false);

    NarrativeView& view = root.AddComponent<NarrativeView>();
    // Only the address is kept, so don't pass the result of BuildNarrativeIcons as a temporary.
    view.mNarrativeIcons = &icons;
    view.mIcon = &icon;
    view.mText = &text;
    view.mSubtext = &subtext;
    // The view gets the object, not the emitter, because it is the object that was switched off
    // above.
    view.mBubbleParticles = &particlesRect.Owner();
    return {&root, &view};
}
} // namespace loopway
