/*
 * Lets a skin's pieces act on the runner they were merged into. On waking, one behaviour recolours
 * its parent's bones once, while the other remembers its own renderer, its alpha and the renderer
 * of its parent bone. Late updates then use those to fade and sway the part.
 */
#include "content/skins/skin_parts.h"

#include "content/runner/runner_rig.h"
#include "engine/core/time.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/scene_object.h"

#include <cmath>

namespace loopway
{
namespace
{
void Recolour(engine::SceneObject& root, const char* path, engine::Color ink)
{
    engine::SceneObject* bone = root.FindChild(path);
    if (!bone)
        return;
    // Every renderer on the bone takes the ink but keeps its own alpha, so a faded one stays
    // faded.
    for (std::size_t i = 0; i < bone->ComponentCount(); ++i)
        if (auto* r = dynamic_cast<engine::Renderer*>(&bone->ComponentAt(i)))
            r->SetColor(ink.WithAlpha(r->GetColor().a));
}
} // namespace

void SkinTint::Awake()
{
    engine::SceneObject* runner = Owner().Parent();
    if (!runner)
        return;
    namespace bones = runner::bones;
    for (const char* path :
         {bones::BODY, bones::ARM_R, bones::FOREARM_R, bones::LEG_R, bones::SHIN_R, bones::PUDDLE})
        Recolour(*runner, path, mNear);
    for (const char* path : {bones::ARM_L, bones::FOREARM_L, bones::LEG_L, bones::SHIN_L})
        Recolour(*runner, path, mFar);
    Recolour(*runner, bones::HEAD, mHead);
}

void SkinPart::Awake()
{
    mRenderer = Owner().GetComponent<engine::SpriteRenderer>();
    engine::SceneObject* bone = Owner().Parent();
    mBone = bone ? bone->GetComponent<engine::SpriteRenderer>() : nullptr;
    // Taken once: reading it back in LateUpdate would multiply the bone's fade in again every
    // frame.
    if (mRenderer)
        mAlpha = mRenderer->GetColor().a;
}

void SkinPart::LateUpdate()
{
    if (mSway != 0)
    {
        constexpr float SWAYS_PER_SECOND = 1.2f;
        // Wrapping at one full period (1 / 1.2, about 0.83 s) keeps the sine continuous; at 0.208
        // s it peaks at mSway degrees.
        mTime = std::fmod(mTime + engine::Time::DeltaTime(), 1.0f / SWAYS_PER_SECOND);
        GetTransform().SetLocalRotation(mSway * std::sin(mTime * SWAYS_PER_SECOND * 2 * engine::PI));
    }
    if (mRenderer && mBone)
        mRenderer->SetColor(mRenderer->GetColor().WithAlpha(mAlpha * mBone->GetColor().a));
}

void SkinPart::References(engine::ReferenceVisitor& refs)
{
    refs(mRenderer, mBone);
}
} // namespace loopway
