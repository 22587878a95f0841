#pragma once
// The coloured strip behind the publisher's advertising banner: 20 units taller than the banner and
// reaching 10 units above it, resized whenever the banner reports its height.

#include "engine/core/event.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/component.h"

namespace loopway
{
namespace engine
{
class RectTransform;
class SceneObject;
} // namespace engine

/// One instance; a second copy removes its own object when it wakes.
class BackgroundController : public engine::Cloneable<BackgroundController, engine::Behaviour>
{
  public:
    /// bannerStatusChanged is the SDK plugin layer's banner status event (height in pixels, 0 when
    /// no banner shows); it must outlive this behaviour. Null: the strip only follows direct calls.
    explicit BackgroundController(engine::SceneObject* backgroundImage = nullptr,
                                  engine::Event<int>* bannerStatusChanged = nullptr);
    BackgroundController(const BackgroundController& other);
    ~BackgroundController() override;

    /// The live controller, or null.
    static BackgroundController* Instance() { return smInstance; }
    /// The last banner height reported (pixels); kept across controllers.
    static int BackgroundLastHeight() { return smBackgroundLastHeight; }

    /// Sizes and places the strip for a banner of adHeight pixels and activates it.
    void ShowBannersBackground(int adHeight);

    /// The strip's object (editor-set).
    engine::SceneObject* BackgroundImage() const { return backgroundImage; }

    void Awake() override;
    void OnDestroy() override;
    void References(engine::ReferenceVisitor& refs);

  private:
    void Release();

    static inline BackgroundController* smInstance = nullptr;
    static inline int smBackgroundLastHeight = 0;

    engine::SceneObject* backgroundImage;
    engine::RectTransform* backgroundRect = nullptr;
    engine::Event<int>* mBannerStatusChanged;
    engine::EventHandle mBannerStatusHandle;
};
} // namespace loopway
