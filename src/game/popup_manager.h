#pragma once
// PopupManager: the game's modal popups as a stack. Only the top popup's object is active; a mask
// dims everything behind it and is enabled exactly while the stack is not empty.
//
// Popups are scene objects registered by identifier (SetPopup); a registered object is kept
// inactive until it is opened. Opening or closing an unregistered popup is a programmer error.
//
// Event order (all synchronous, main thread):
//   OpenPopup(p):  mask on; the old top's object goes inactive; p is pushed and its object
//                  activated; "OnPopupOpened" to p's PopupOpenedReceivers; OnPopupOpened(p).
//   ClosePopup():  the top's object goes inactive and it is popped; the new top's object (if any)
//                  is activated again (no message, no event); OnPopupClosed(closed); then, only if
//                  the stack is still empty, mask off and OnAllPopupsClosed.
// So a listener of OnPopupClosed may open the next popup from inside the closing call (a
// notification queue does): listeners then see OnPopupClosed(A), OnPopupOpened(B) and no
// OnAllPopupsClosed in between, and the mask stays on throughout.

#include "engine/core/event.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/component.h"
#include "engine/scene/object_ref.h"
#include "game/popup.h"

#include <array>
#include <cstdint>
#include <vector>

namespace loopway::engine
{
class Image;
class SceneObject;
} // namespace loopway::engine

namespace loopway
{
class PopupManager final : public engine::Cloneable<PopupManager, engine::Behaviour>
{
  public:
    PopupManager();
    /// A clone keeps the popup table and mask (remapped into its tree); it starts closed, without
    /// listeners.
    PopupManager(const PopupManager& other);
    ~PopupManager() override;

    /// The live PopupManager; asserts when there is none.
    static PopupManager& Instance();
    /// The live PopupManager, or null.
    static PopupManager* TryInstance() { return smInstance; }

    /// Registers the root object of a popup (null unregisters it). The object is deactivated
    /// unless the popup is open. Registering a template or a destroyed object asserts.
    void SetPopup(Popup popup, engine::SceneObject* object);
    /// The registered object of a popup, or null.
    engine::SceneObject* GetPopupObject(Popup popup) const;
    /// The full-screen mask behind the top popup (may be null: no mask). It is enabled exactly
    /// while a popup is open.
    void SetMask(engine::Image* mask);
    engine::Image* Mask() const { return mMask; }

    /// Becomes Instance and disables the mask.
    void Awake() override;
    void OnDestroy() override;
    void References(engine::ReferenceVisitor& refs);

    /// Opens a popup on top of the stack (see the file comment for the order of events).
    void OpenPopup(Popup popup);
    /// Closes the top popup, whoever calls it; asserts when none is open.
    void ClosePopup();
    /// The hardware back button while a popup is open: the top popup's first
    /// HardwareBackButtonReceiver decides; without one the popup closes. Asserts when none is open.
    void ClosePopupDueToBackButton();
    /// The popup on top of the stack; asserts when none is open.
    Popup Top() const;
    /// True while any popup is open.
    bool IsAnyPopupOpen() const { return !mPopupStack.empty(); }
    /// Number of open popups (the same popup may be on the stack twice).
    std::size_t OpenPopupCount() const { return mPopupStack.size(); }
    /// True when the popup is anywhere on the stack.
    bool IsOpen(Popup popup) const;

    /// Raised after a popup was opened, with that popup. Listeners run in subscription order and may
    /// open or close popups (the raise is then nested).
    engine::Event<Popup> OnPopupOpened;
    /// Raised after a popup was closed, with the closed popup; the next popup may open from here.
    engine::Event<Popup> OnPopupClosed;
    /// Raised after the last open popup was closed (not when another opened during OnPopupClosed).
    engine::Event<> OnAllPopupsClosed;

    void NotifyPopupOpened(Popup popup) { OnPopupOpened.Raise(popup); }
    void NotifyPopupClosed(Popup popup) { OnPopupClosed.Raise(popup); }
    void NotifyAllPopupsClosed() { OnAllPopupsClosed.Raise(); }

  private:
    struct OpenEntry
    {
        Popup popup;
        std::uint32_t serial; // tells one opening from another of the same popup
    };

    engine::SceneObject& RequireObject(Popup popup) const;
    void SetMaskEnabled(bool enabled);
    void Register();
    void Unregister();

    std::vector<OpenEntry> mPopupStack; // bottom first
    std::array<engine::ObjectRef, POPUP_COUNT> mPopups{};
    engine::Image* mMask = nullptr;
    std::uint32_t mNextSerial = 1;
    static inline PopupManager* smInstance = nullptr;
};
} // namespace loopway
