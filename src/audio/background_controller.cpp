#include "audio/background_controller.h"

#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "engine/ui/rect_transform.h"

namespace loopway
{
BackgroundController::BackgroundController(engine::SceneObject* backgroundImageObject,
                                           engine::Event<int>* bannerStatusChanged)
    : backgroundImage(backgroundImageObject), mBannerStatusChanged(bannerStatusChanged)
{
}

BackgroundController::BackgroundController(const BackgroundController& other)
    : Cloneable(other), backgroundImage(other.backgroundImage),
      mBannerStatusChanged(other.mBannerStatusChanged)
{
}

BackgroundController::~BackgroundController()
{
    Release();
}

void BackgroundController::References(engine::ReferenceVisitor& refs)
{
    refs(backgroundImage);
}

void BackgroundController::Awake()
{
    if (smInstance != nullptr && smInstance != this)
    {
        // The first controller stays; this copy (for example from a reloaded screen) goes.
        GetWorld().Destroy(&Owner());
        return;
    }
    smInstance = this;
    backgroundRect = backgroundImage ? backgroundImage->GetComponent<engine::RectTransform>() : nullptr;
    if (mBannerStatusChanged && !mBannerStatusHandle.IsValid())
        mBannerStatusHandle =
            mBannerStatusChanged->Add([this](int height) { ShowBannersBackground(height); });
    if (smBackgroundLastHeight > 0)
        ShowBannersBackground(smBackgroundLastHeight);
}

void BackgroundController::OnDestroy()
{
    Release();
}

void BackgroundController::Release()
{
    if (mBannerStatusChanged && mBannerStatusHandle.IsValid())
        mBannerStatusChanged->Remove(mBannerStatusHandle);
    mBannerStatusHandle = {};
    if (smInstance == this)
        smInstance = nullptr;
}

void BackgroundController::ShowBannersBackground(int adHeight)
{
    smBackgroundLastHeight = adHeight;
    const float h = adHeight > 0 ? float(adHeight + 20) : 0.0f;
    if (backgroundRect)
    {
        const engine::Vec2 size = backgroundRect->SizeDelta();
        backgroundRect->SetSizeDelta({size.x, h});
        const engine::Vec2 position = backgroundRect->AnchoredPosition();
        // 20 taller than the banner and centred 10 higher: it shows 10 units above the banner.
        backgroundRect->SetAnchoredPosition({position.x, h > 0 ? h * 0.5f - 10.0f : 0.0f});
    }
    if (backgroundImage)
        backgroundImage->SetActive(true);
}
} // namespace loopway
