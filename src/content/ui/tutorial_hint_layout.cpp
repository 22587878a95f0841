#include "content/ui/tutorial_hint_layout.h"

#include "engine/anim/animation_clip.h"
#include "engine/anim/animator.h"
#include "engine/render/vector_sprite.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace loopway
{
namespace
{
using engine::BoneProperty;
using engine::Ease;
using engine::Keyframe;
using engine::Vec2;

// Placement from the screen's centre, canvas units: the first level's track reaches about 350 out.
constexpr Vec2 CAPTION_POSITION{0, 440};
constexpr Vec2 CAPTION_SIZE{960, 96};
constexpr float CAPTION_FONT_SIZE = 56;
constexpr float CAPTION_MIN_FONT_SIZE = 36;
constexpr float PILL_HEIGHT = 108;
constexpr float PILL_PADDING = 56; // each side of the text
constexpr engine::Color PILL{0, 0, 0, 0.55f};
constexpr engine::Color CAPTION{1, 1, 1, 1};

constexpr Vec2 TOUCH_POINT{0, -500};
constexpr float RING_SIZE = 200;
constexpr float DOT_SIZE = 64;
constexpr float HAND_HEIGHT = 200;
// Where the finger presses, in the hand sprite's units (just inside its tip).
constexpr Vec2 FINGERTIP{0, 0.6f};
// How far the hand lifts between presses.
constexpr float LIFT = 34;

constexpr engine::Color SKIN{0.99f, 0.97f, 0.93f, 1};
constexpr engine::Color OUTLINE{0.09f, 0.09f, 0.13f, 1};
constexpr engine::Color CREASE{0.62f, 0.6f, 0.58f, 1};
constexpr engine::Color CUFF{0.27f, 0.46f, 0.92f, 1};
constexpr engine::Color MARK{1, 1, 1, 1};

// A capsule between two points (a thick stroke with round caps).
void Capsule(engine::VectorSprite& sprite, Vec2 a, Vec2 b, float width, engine::Color color)
{
    engine::StrokeStyle style;
    style.Width = width;
    style.Cap = engine::LineCap::Round;
    sprite.StrokePolyline({a, b}, false, style, color);
}

/// A hand seen from the back, index finger up; its tip is at (0, 0.63).
engine::VectorSpritePtr HandSprite()
{
    auto sprite = std::make_shared<engine::VectorSprite>();
    constexpr float O = 0.045f; // outline width
    const Vec2 fingerA{0, 0.08f}, fingerB{0, 0.52f};
    const Vec2 thumbA{-0.2f, -0.12f}, thumbB{-0.36f, 0.05f};
    const Vec2 palmMin{-0.31f, -0.55f}, palmMax{0.33f, 0.18f};
    const Vec2 cuffMin{-0.27f, -0.78f}, cuffMax{0.29f, -0.55f};
    // The outline first, every part grown by O, so the fills on top merge into one silhouette.
    Capsule(*sprite, fingerA, fingerB, 0.22f + 2 * O, OUTLINE);
    Capsule(*sprite, thumbA, thumbB, 0.2f + 2 * O, OUTLINE);
    sprite->FillRoundedRect(palmMin - Vec2{O, O}, palmMax + Vec2{O, O}, 0.17f + O, OUTLINE);
    sprite->FillRoundedRect(cuffMin - Vec2{O, O}, cuffMax + Vec2{O, O}, 0.05f + O, OUTLINE);
    Capsule(*sprite, fingerA, fingerB, 0.22f, SKIN);
    Capsule(*sprite, thumbA, thumbB, 0.2f, SKIN);
    sprite->FillRoundedRect(palmMin, palmMax, 0.17f, SKIN);
    sprite->FillRoundedRect(cuffMin, cuffMax, 0.05f, CUFF);
    // The curled fingers' knuckles.
    engine::StrokeStyle crease;
    crease.Width = 0.03f;
    sprite->StrokePolyline({{0.13f, 0.16f}, {0.13f, -0.04f}}, false, crease, CREASE);
    sprite->StrokePolyline({{0.23f, 0.14f}, {0.23f, -0.02f}}, false, crease, CREASE);
    sprite->StrokePolyline({{-0.1f, -0.16f}, {0.2f, -0.16f}}, false, crease, CREASE);
    return sprite;
}

engine::VectorSpritePtr RingSprite()
{
    auto sprite = std::make_shared<engine::VectorSprite>();
    sprite->FillRing({0, 0}, 0.4f, 0.5f, MARK);
    return sprite;
}

engine::VectorSpritePtr DotSprite()
{
    auto sprite = std::make_shared<engine::VectorSprite>();
    sprite->FillCircle({0, 0}, 0.5f, MARK);
    return sprite;
}

engine::Image& SpriteImage(engine::SceneObject& parent, const char* name, engine::VectorSpritePtr sprite,
                           Vec2 position, Vec2 size, float alpha)
{
    engine::RectTransform& rect = engine::CreateUiObject(parent, name);
    rect.SetAnchoredPosition(position);
    rect.SetSizeDelta(size);
    engine::Image& image = rect.Owner().AddComponent<engine::Image>();
    image.SetSprite(std::move(sprite));
    image.SetPreserveAspect(true);
    image.SetRaycastTarget(false);
    image.SetColor(engine::Color{1, 1, 1, alpha});
    // The Animator takes the local transform as the rest pose: lay the rect out now.
    rect.Refresh();
    return image;
}

Keyframe Key(float time, float value, Ease ease = Ease::InOut)
{
    return Keyframe{time, value, ease};
}

// One press: down at `down`, up at `up`; the ring bursts from the press (quick) or grows while held.
engine::AnimationClipPtr PressClip(const char* name, float length, float down, float up, bool grow)
{
    auto clip = std::make_shared<engine::AnimationClip>();
    clip->Name = name;
    clip->Length = length;
    clip->Loop = true;
    const float lift = LIFT;
    clip->Track("Hand", BoneProperty::OffsetY,
                {Key(0, lift), Key(down - 0.22f, lift), Key(down, 0), Key(up, 0), Key(up + 0.2f, lift),
                 Key(length, lift)});
    clip->Track("Hand", BoneProperty::ScaleX,
                {Key(down - 0.22f, 1), Key(down, 0.94f), Key(up, 0.94f), Key(up + 0.2f, 1)});
    clip->Track("Hand", BoneProperty::ScaleY,
                {Key(down - 0.22f, 1), Key(down, 0.94f), Key(up, 0.94f), Key(up + 0.2f, 1)});
    clip->Track("Dot", BoneProperty::Alpha,
                {Key(0, 0, Ease::Step), Key(down, 0, Ease::Linear), Key(down + 0.04f, 0.8f), Key(up, 0.8f),
                 Key(up + 0.12f, 0)});
    if (grow)
    {
        // Held: the ring widens for as long as the finger stays down, then fades as it lifts.
        clip->Track("Ring", BoneProperty::ScaleX,
                    {Key(down, 0.4f, Ease::Linear), Key(up, 1.15f), Key(up + 0.25f, 1.25f)});
        clip->Track("Ring", BoneProperty::ScaleY,
                    {Key(down, 0.4f, Ease::Linear), Key(up, 1.15f), Key(up + 0.25f, 1.25f)});
        clip->Track("Ring", BoneProperty::Alpha,
                    {Key(0, 0, Ease::Step), Key(down, 0, Ease::Linear), Key(down + 0.06f, 0.95f),
                     Key(up, 0.95f), Key(up + 0.25f, 0)});
    }
    else
    {
        // Tapped: the ring bursts out of the press and fades at once.
        const float end = down + 0.45f;
        clip->Track("Ring", BoneProperty::ScaleX, {Key(down, 0.4f, Ease::Out), Key(end, 1.25f)});
        clip->Track("Ring", BoneProperty::ScaleY, {Key(down, 0.4f, Ease::Out), Key(end, 1.25f)});
        clip->Track("Ring", BoneProperty::Alpha,
                    {Key(0, 0, Ease::Step), Key(down, 0, Ease::Linear), Key(down + 0.03f, 0.95f, Ease::Out),
                     Key(end, 0)});
    }
    return clip;
}

/// Puts the hand back to its hidden pose whenever the object is deactivated, so the next lesson's
/// animation starts from its beginning.
class TapAnimationRewind : public engine::Cloneable<TapAnimationRewind, engine::Behaviour>
{
  public:
    void OnDisable() override
    {
        if (Owner().IsDestroyed())
            return;
        if (engine::Animator* animator = Owner().GetComponent<engine::Animator>())
            animator->Play("Hidden");
    }
};

/// Shows the caption's pill exactly while the label is enabled, as wide as its text.
class CaptionPill : public engine::Cloneable<CaptionPill, engine::Behaviour>
{
  public:
    engine::Text* mLabel = nullptr;
    engine::Image* mPill = nullptr;
    void References(engine::ReferenceVisitor& refs) { refs(mLabel, mPill); }

    void LateUpdate() override
    {
        if (!mLabel || !mPill)
            return;
        const bool shown = mLabel->IsEnabled();
        mPill->SetEnabled(shown);
        if (!shown || !mLabel->GetFont())
            return;
        const float width =
            std::min(mLabel->Layout().Width + 2 * PILL_PADDING, CAPTION_SIZE.x + PILL_PADDING);
        engine::RectTransform& rect = mPill->GetRectTransform();
        if (std::fabs(rect.SizeDelta().x - width) > 0.5f)
            rect.SetSizeDelta({width, PILL_HEIGHT});
    }
};
} // namespace

engine::AnimatorControllerPtr BuildTapAnimationController()
{
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->AddTrigger("Tap");
    controller->AddTrigger("LongTap");
    auto hidden = std::make_shared<engine::AnimationClip>();
    hidden->Name = "Hidden";
    hidden->Length = 0.1f;
    const int hiddenState = controller->AddState("Hidden", hidden);
    const int tap = controller->AddState("Tap", PressClip("Tap", 1.2f, 0.3f, 0.45f, false));
    const int longTap = controller->AddState("LongTap", PressClip("LongTap", 2.3f, 0.3f, 1.55f, true));
    (void)hiddenState;
    controller->AddTransition(engine::AnimatorTransition::ANY_STATE, tap, 0).Conditions = {
        controller->WhenTrigger("Tap")};
    controller->AddTransition(engine::AnimatorTransition::ANY_STATE, longTap, 0).Conditions = {
        controller->WhenTrigger("LongTap")};
    return controller;
}

TutorialHintLayout BuildTutorialHint(engine::SceneObject& canvasRoot)
{
    TutorialHintLayout layout;
    engine::RectTransform& rootRect = engine::CreateUiObject(canvasRoot, "TutorialHint");
    rootRect.StretchToParent();
    engine::SceneObject& root = rootRect.Owner();
    layout.Root = &root;

    // The caption above the track.
    engine::RectTransform& captionRect = engine::CreateUiObject(root, "Caption");
    captionRect.SetAnchoredPosition(CAPTION_POSITION);
    captionRect.SetSizeDelta({CAPTION_SIZE.x + PILL_PADDING, PILL_HEIGHT});
    engine::RectTransform& pillRect = engine::CreateUiObject(captionRect.Owner(), "Pill");
    pillRect.SetSizeDelta({CAPTION_SIZE.x + PILL_PADDING, PILL_HEIGHT});
    engine::Image& pill = pillRect.Owner().AddComponent<engine::Image>();
    pill.SetShape(engine::ImageShape::RoundedRectangle);
    pill.SetCornerRadius(PILL_HEIGHT * 0.5f);
    pill.SetColor(PILL);
    pill.SetRaycastTarget(false);
    pill.SetEnabled(false);
    engine::RectTransform& labelRect = engine::CreateUiObject(captionRect.Owner(), "Label");
    labelRect.SetSizeDelta(CAPTION_SIZE);
    engine::Text& label = labelRect.Owner().AddComponent<engine::Text>();
    label.SetFontSize(CAPTION_FONT_SIZE);
    label.SetBestFit(true, CAPTION_MIN_FONT_SIZE, CAPTION_FONT_SIZE);
    label.SetBold(true);
    label.SetWrap(false);
    label.SetColor(CAPTION);
    label.SetAlignment(engine::HorizontalAlign::Center, engine::VerticalAlign::Middle);
    label.SetEnabled(false);
    layout.Label = &label;
    CaptionPill& sync = captionRect.Owner().AddComponent<CaptionPill>();
    sync.mLabel = &label;
    sync.mPill = &pill;

    // The hand below the track.
    engine::RectTransform& handRoot = engine::CreateUiObject(root, "TapAnimation");
    handRoot.SetAnchoredPosition(TOUCH_POINT);
    handRoot.SetSizeDelta({RING_SIZE * 1.3f, RING_SIZE * 1.3f});
    engine::SceneObject& tapAnimation = handRoot.Owner();
    SpriteImage(tapAnimation, "Ring", RingSprite(), {0, 0}, {RING_SIZE, RING_SIZE}, 0);
    SpriteImage(tapAnimation, "Dot", DotSprite(), {0, 0}, {DOT_SIZE, DOT_SIZE}, 0);
    const engine::VectorSpritePtr hand = HandSprite();
    const Vec2 bounds = hand->BoundsMax() - hand->BoundsMin();
    const float unit = HAND_HEIGHT / bounds.y;
    // The rect's centre sits so that the fingertip rests on the touch point.
    const Vec2 handOffset = ((hand->BoundsMin() + hand->BoundsMax()) * 0.5f - FINGERTIP) * unit;
    SpriteImage(tapAnimation, "Hand", hand, handOffset, {bounds.x * unit, HAND_HEIGHT}, 1);
    tapAnimation.AddComponent<engine::Animator>(BuildTapAnimationController());
    tapAnimation.AddComponent<TapAnimationRewind>();
    tapAnimation.SetActive(false);
    layout.TapAnimation = &tapAnimation;
    return layout;
}
} // namespace loopway
