/*
 * Builds the scene objects of the two skin popups and joins them to their behaviours.
 * BuildSkinPopups runs two independent builders in turn; each makes a root on the popup layer,
 * adds the popup component, lays out the card's parts from the panel's centre and stores the parts
 * and data the component needs in its public fields. A click goes from a button straight to a
 * method of that component. Each builder registers its root with the layer's PopupManager once the
 * tree is wired. SkinPopupsLayout carries plain pointers for the caller and owns nothing, so they
 * hold only as long as the popups do.
 */
#include "content/ui/skin_popups_layout.h"

#include "content/ui/popup_layer.h"
#include "content/ui/theme.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/popup_manager.h"
#include "ui/locked_skin_info_popup.h"
#include "ui/skin_unlocked_popup.h"

#include <cmath>
#include <memory>

namespace loopway
{
namespace
{
using engine::Color;
using engine::Vec2;

constexpr Vec2 UNLOCKED_PANEL{theme::PANEL_WIDTH, 1320};
constexpr Vec2 LOCKED_PANEL{theme::PANEL_WIDTH, 1040};
// Both panels are PANEL_WIDTH wide, so one content width serves both builders.
constexpr float CONTENT_WIDTH = theme::PANEL_WIDTH - 2 * theme::PADDING;
// The pictures' own backdrop, so a picture's edge does not show on its card.
constexpr Color PICTURE_CARD{0.8f, 0.85f, 0.92f, 1};
constexpr Color RAYS{1.0f, 0.8f, 0.25f, 0.45f};

/// A burst of wedges around the centre, in a unit square.
engine::VectorSpritePtr Rays()
{
    auto s = std::make_shared<engine::VectorSprite>();
    constexpr int COUNT = 14;
    for (int i = 0; i < COUNT; ++i)
    {
        const float a = float(i) * 2 * engine::PI / COUNT;
        // Neighbouring wedges are 2π/14 apart, about 25.7 degrees. Each spans 45% of that, about
        // 11.6 degrees, which leaves gaps of about 14 degrees; a factor of 1 would close them into
        // a full disc.
        const float half = engine::PI / COUNT * 0.45f;
        s->FillPolygon({{0, 0},
                        {std::cos(a - half) * 0.5f, std::sin(a - half) * 0.5f},
                        {std::cos(a + half) * 0.5f, std::sin(a + half) * 0.5f}},
                       RAYS);
    }
    // Drawn after the wedges, so the glow lies over their crowded inner ends, out to 0.3 of the
    // 0.5 they reach.
    s->FillCircle({0, 0}, 0.3f, {1.0f, 0.92f, 0.6f, 0.6f});
    return s;
}

/// A picture on a rounded card of its backdrop colour; returns the picture.
engine::Image& MakePicture(engine::SceneObject& parent, std::string_view name, float size, Vec2 position)
{
    engine::SceneObject& card =
        theme::MakeRoundedRect(parent, name, {size, size}, position, PICTURE_CARD, theme::CARD_RADIUS)
            .Owner();
    card.GetComponent<engine::Image>()->SetRaycastTarget(false);
    // A square's corner clears a rounded corner of radius r once it is inset by r * (1 - 1/√2),
    // about 0.293 r. The factor 0.3 is just above that, so the picture's corners stay inside the
    // card; check it again if the radii change.
    const float inset = theme::CARD_RADIUS * 0.3f;
    engine::RectTransform& rect = engine::CreateUiObject(card, "Thumbnail");
    rect.SetSizeDelta({size - 2 * inset, size - 2 * inset});
    engine::Image& picture = rect.Owner().AddComponent<engine::Image>();
    picture.SetPreserveAspect(true);
    picture.SetTextureAspect(1);
    picture.SetColor(Color::White());
    picture.SetRaycastTarget(false);
    return picture;
}

void BuildUnlocked(const PopupLayer& layer, const SkinsHolder& skins, const SkinThumbnailTextures* thumbnails,
                   SkinPopupsLayout& out)
{
    engine::SceneObject& root = CreatePopupRoot(layer, "SkinUnlockedPopup");
    SkinUnlockedPopup& popup = root.AddComponent<SkinUnlockedPopup>();
    popup.mSkinsHolder = &skins;
    popup.mThumbnails = thumbnails;

    engine::SceneObject& panel =
        theme::MakeRoundedRect(root, "Panel", UNLOCKED_PANEL, {0, 0}, theme::PANEL, theme::PANEL_RADIUS)
            .Owner();
    // Positions count from the panel's centre, y upwards. With a height of 1320 the top edge is at
    // 660, so the title is centred at 550 and the name at 445, spanning 400 to 490.
    const float top = UNLOCKED_PANEL.y * 0.5f;
    theme::MakeLabel(panel, "Title", skin_popups_layout::UNLOCKED_TITLE, theme::TITLE_SIZE, theme::TEXT,
                     {700, 120}, {0, top - 110}, true);
    popup.mSkinName = &theme::MakeLabel(panel, "SkinName", "", theme::HEADING_SIZE, theme::PRIMARY,
                                        {CONTENT_WIDTH, 90}, {0, top - 215}, true);

    // Rays and picture share this centre. The 620 burst reaches up to 90 + 310 = 400, exactly the
    // name's lower edge, so a larger burst or a higher centre would run into the name.
    constexpr float PICTURE_Y = 90;
    engine::RectTransform& raysRect = engine::CreateUiObject(panel, "Rays");
    raysRect.SetSizeDelta({620, 620}); // clear of the name above
    raysRect.SetAnchoredPosition({0, PICTURE_Y});
    engine::Image& rays = raysRect.Owner().AddComponent<engine::Image>();
    rays.SetSprite(Rays());
    rays.SetRaycastTarget(false);
    // Made after the rays, so the card lies over them. It reaches 250 from the centre and the rays
    // 310, which leaves their outer ends showing past its sides.
    popup.mThumbnail = &MakePicture(panel, "Picture", 500, {0, PICTURE_Y});

    engine::Text& description = theme::MakeLabel(panel, "AchievementDescription", "", theme::BODY_SIZE,
                                                 theme::TEXT, {CONTENT_WIDTH, 170}, {0, -280});
    description.SetWrap(true);
    popup.mAchievementDescription = &description;

    out.UseButton =
        &theme::MakeButton(panel, "UseButton", skin_popups_layout::USE_LABEL, theme::ButtonStyle::Primary,
                           {560, theme::BUTTON_HEIGHT}, {0, -top + 140});
    // popup is itself a reference, so the capture refers to the component and not to a local that
    // ends with this function. The component must live for as long as the button can be clicked.
    out.UseButton->OnClick.Add([&popup] { popup.OnUseButtonClicked(); });
    out.CloseButton = &theme::MakeCloseButton(panel, UNLOCKED_PANEL);
    out.CloseButton->OnClick.Add([&popup] { popup.OnCloseButtonClicked(); });
    // The popup gets the button's scene object, not the Button, as it shows and hides the whole
    // thing.
    popup.mCloseButton = &out.CloseButton->Owner();

    layer.manager->SetPopup(Popup::SkinUnlocked, &root);
    out.Unlocked = &popup;
}

void BuildLockedInfo(const PopupLayer& layer, const SkinsHolder& skins,
                     const SkinThumbnailTextures* thumbnails, SkinPopupsLayout& out)
{
    engine::SceneObject& root = CreatePopupRoot(layer, "LockedSkinInfoPopup");
    LockedSkinInfoPopup& popup = root.AddComponent<LockedSkinInfoPopup>();
    popup.mSkinsHolder = &skins;

    engine::SceneObject& panel =
        theme::MakeRoundedRect(root, "Panel", LOCKED_PANEL, {0, 0}, theme::PANEL, theme::PANEL_RADIUS)
            .Owner();
    const float top = LOCKED_PANEL.y * 0.5f;
    popup.mSkinName = &theme::MakeLabel(panel, "SkinName", "", theme::TITLE_SIZE, theme::TEXT, {700, 120},
                                        {0, top - 110}, true);
    engine::Image& picture = MakePicture(panel, "Picture", 280, {0, 190});
    // The locked picture is the same for every skin, so it is read once here and the popup keeps
    // no thumbnails pointer. LockedThumbnail must therefore be filled in before the build.
    if (thumbnails)
        picture.SetTexture(thumbnails->LockedThumbnail);

    theme::MakeLabel(panel, "HowToUnlock", skin_popups_layout::HOW_TO_UNLOCK, theme::BODY_SIZE,
                     theme::TEXT_MUTED, {CONTENT_WIDTH, 64}, {0, -10}, true);
    engine::SceneObject& card = theme::MakeRoundedRect(panel, "RequirementCard", {CONTENT_WIDTH, 180},
                                                       {0, -150}, theme::CARD, theme::CARD_RADIUS)
                                    .Owner();
    // A child of the card, so {0, 0} is the card's middle. The width gives up the padding a second
    // time, now inside the card, and wrapping lets a long requirement take more lines in the 150
    // units of height.
    engine::Text& required = theme::MakeLabel(card, "RequiredAction", "", theme::HEADING_SIZE, theme::TEXT,
                                              {CONTENT_WIDTH - 2 * theme::PADDING, 150}, {0, 0}, true);
    required.SetWrap(true);
    popup.mRequiredAction = &required;

    out.OkButton =
        &theme::MakeButton(panel, "OkButton", skin_popups_layout::OK_LABEL, theme::ButtonStyle::Primary,
                           {520, theme::BUTTON_HEIGHT}, {0, -top + 140});
    out.OkButton->OnClick.Add([&popup] { popup.OnOkButtonClicked(); });

    layer.manager->SetPopup(Popup::LockedSkinInfo, &root);
    out.LockedInfo = &popup;
}
} // namespace

SkinPopupsLayout BuildSkinPopups(const PopupLayer& layer, const SkinsHolder& skins,
                                 const SkinThumbnailTextures* thumbnails)
{
    // The builders write different fields of the layout and neither reads the other's.
    SkinPopupsLayout layout;
    BuildUnlocked(layer, skins, thumbnails, layout);
    BuildLockedInfo(layer, skins, thumbnails, layout);
    return layout;
}
} // namespace loopway
