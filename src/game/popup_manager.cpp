#include "game/popup_manager.h"

#include "engine/core/assert.h"
#include "engine/core/format.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "engine/ui/image.h"
#include "game/popup_behaviour.h"

#include <algorithm>
#include <string>

namespace loopway
{
namespace
{
std::size_t IndexOf(Popup popup)
{
    const auto index = static_cast<std::size_t>(popup);
    LOOPWAY_ASSERT(index < POPUP_COUNT, "Popup value outside the popup table");
    return index;
}
} // namespace

PopupManager::PopupManager()
{
    mPopupStack.reserve(8);
}

PopupManager::PopupManager(const PopupManager& other)
    : Cloneable(other), mPopups(other.mPopups), mMask(other.mMask)
{
    mPopupStack.reserve(8);
}

PopupManager::~PopupManager()
{
    Unregister();
}

PopupManager& PopupManager::Instance()
{
    LOOPWAY_ASSERT(smInstance != nullptr,
                   "PopupManager::Instance() called before a PopupManager awoke in the scene");
    return *smInstance;
}

void PopupManager::Awake()
{
    Register();
    SetMaskEnabled(!mPopupStack.empty());
}

void PopupManager::OnDestroy()
{
    Unregister();
}

void PopupManager::References(engine::ReferenceVisitor& refs)
{
    refs(mPopups, mMask);
}

void PopupManager::SetPopup(Popup popup, engine::SceneObject* object)
{
    const std::size_t index = IndexOf(popup);
    if (object == nullptr)
    {
        mPopups[index] = {};
        return;
    }
    LOOPWAY_ASSERT(!object->IsDestroyed(), "PopupManager::SetPopup with a destroyed object");
    mPopups[index] = object->Ref();
    // Popups start hidden; one already on top stays shown.
    const bool onTop = !mPopupStack.empty() && mPopupStack.back().popup == popup;
    if (!object->IsTemplate())
        object->SetActive(onTop);
}

engine::SceneObject* PopupManager::GetPopupObject(Popup popup) const
{
    return mPopups[IndexOf(popup)].Get();
}

void PopupManager::SetMask(engine::Image* mask)
{
    mMask = mask;
    SetMaskEnabled(!mPopupStack.empty());
}

void PopupManager::OpenPopup(Popup popup)
{
    engine::SceneObject& object = RequireObject(popup);
    SetMaskEnabled(true);
    if (!mPopupStack.empty())
        RequireObject(mPopupStack.back().popup).SetActive(false);
    mPopupStack.push_back({popup, mNextSerial++});
    object.SetActive(true);

    // "OnPopupOpened" to the root object's behaviours in component order. Indexed, and re-checked
    // each step, because a receiver may add components or close the popup.
    for (std::size_t i = 0; i < object.ComponentCount(); ++i)
        if (auto* receiver = dynamic_cast<PopupOpenedReceiver*>(&object.ComponentAt(i)))
            receiver->OnPopupOpened();

    NotifyPopupOpened(popup);
}

void PopupManager::ClosePopup()
{
    LOOPWAY_ASSERT(!mPopupStack.empty(), "PopupManager::ClosePopup() called with no popup open");
    const Popup closed = mPopupStack.back().popup;
    RequireObject(closed).SetActive(false);
    mPopupStack.pop_back();
    if (!mPopupStack.empty())
        RequireObject(mPopupStack.back().popup).SetActive(true);

    NotifyPopupClosed(closed);

    // Checked only now: a listener may have opened the next popup, and then nothing is "all closed".
    if (mPopupStack.empty())
    {
        SetMaskEnabled(false);
        NotifyAllPopupsClosed();
    }
}

void PopupManager::ClosePopupDueToBackButton()
{
    LOOPWAY_ASSERT(!mPopupStack.empty(),
                   "PopupManager::ClosePopupDueToBackButton() called with no popup open");
    const OpenEntry top = mPopupStack.back();
    engine::SceneObject& object = RequireObject(top.popup);

    bool close = true;
    for (std::size_t i = 0; i < object.ComponentCount(); ++i)
    {
        if (auto* receiver = dynamic_cast<HardwareBackButtonReceiver*>(&object.ComponentAt(i)))
        {
            close = receiver->OnHardwareBackButtonClicked();
            break;
        }
    }
    // The receiver may have closed its popup itself; closing again would close the one beneath.
    const bool stillOnTop = !mPopupStack.empty() && mPopupStack.back().serial == top.serial;
    if (close && stillOnTop)
        ClosePopup();
}

Popup PopupManager::Top() const
{
    LOOPWAY_ASSERT(!mPopupStack.empty(), "PopupManager::Top() called with no popup open");
    return mPopupStack.back().popup;
}

bool PopupManager::IsOpen(Popup popup) const
{
    return std::any_of(mPopupStack.begin(), mPopupStack.end(),
                       [popup](const OpenEntry& e) { return e.popup == popup; });
}

engine::SceneObject& PopupManager::RequireObject(Popup popup) const
{
    engine::SceneObject* object = mPopups[IndexOf(popup)].Get();
    LOOPWAY_ASSERT(object != nullptr,
                   "PopupManager: this popup has no object registered (SetPopup), or it was destroyed");
    return *object;
}

void PopupManager::SetMaskEnabled(bool enabled)
{
    if (mMask)
        mMask->SetEnabled(enabled);
}

void PopupManager::Register()
{
    LOOPWAY_ASSERT(smInstance == nullptr || smInstance == this,
                   "a second PopupManager awoke while another is live; the game scene holds exactly one");
    smInstance = this;
}

void PopupManager::Unregister()
{
    if (smInstance == this)
        smInstance = nullptr;
}
} // namespace loopway
