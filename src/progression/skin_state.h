#pragma once
// The runner's skins as the player owns them: the worn skin, the unlocked set (kept in unlock order,
// never shrinking), the latest unlock still to be announced and the unseen badge. A static holder;
// the worn skin and the unlocked list are read from the store on first use and cached.
//
// Astronaut exists only while missions are switched on (MissionConfig::IsEnabled); while they are
// off it is neither offered, nor worn, nor unlockable.

#include "engine/core/event.h"
#include "game/preference_keys.h"
#include "game/skin.h"

#include "game/stored_record.h"

#include <optional>
#include <string>
#include <vector>

namespace loopway
{
/// The stored record of unlocked skins, {"unlockedSkins":["Default","Pirate"]}.
struct SkinLockState
{
    std::vector<std::string> unlockedSkins;
};
LOOPWAY_STORED_RECORD(SkinLockState, unlockedSkins)

class SkinState
{
  public:
    static constexpr std::string_view CURRENT_SKIN_KEY = PreferenceKeys::CURRENT_SKIN;
    static constexpr std::string_view UNLOCKED_SKINS_KEY = PreferenceKeys::UNLOCKED_SKINS;
    static constexpr std::string_view HAS_UNSEEN_SKINS_KEY = PreferenceKeys::HAS_UNSEEN_SKINS;

    /// Astronaut only while missions are on; every other skin always. Asking about Astronaut needs
    /// the mission option set attached (start-up does that).
    static bool IsSkinAvailable(Skin skin);
    /// The unlocked list holds the skin's name.
    static bool IsSkinUnlocked(Skin skin);
    /// Names in unlock order (names this build does not know are kept, never dropped).
    static const std::vector<std::string>& UnlockedSkins();

    /// The worn skin; Default when the worn one is unavailable.
    static Skin CurrentSkin();
    /// Wears skin (stored by name) and raises OnCurrentSkinChanged; nothing when it is already
    /// worn or unavailable. Whether it is unlocked is the caller's concern.
    static void SetCurrentSkin(Skin skin);

    /// Appends the skin to the unlocked list, stores the list, makes it the pending skin, sets the
    /// unseen flag and raises OnSkinUnlocked; nothing when unavailable or already unlocked.
    static void UnlockSkin(Skin skin);

    /// The latest unlock not yet announced (not stored: a restart forgets it).
    static std::optional<Skin> PendingSkin() { return smPendingSkin; }
    static void ResetPendingSkin() { smPendingSkin.reset(); }

    /// Some skin was unlocked since the selection screen was last opened (stored, default false).
    static bool HasUnseenSkins();
    /// Stores v and raises OnHasUnseenSkinsChanged, only when v differs from the stored value.
    static void SetHasUnseenSkins(bool v);
    static void MarkAllSkinsSeen() { SetHasUnseenSkins(false); }

    /// Forgets what was read from the store and the pending skin, so the next use reads the store
    /// again (a restart, for tests). Subscribers stay.
    static void Reset();

    /// Raised after the worn skin changed and was stored.
    static inline engine::Event<> OnCurrentSkinChanged;
    /// Raised after a skin was unlocked and the list stored; listeners see the skin as unlocked.
    static inline engine::Event<Skin> OnSkinUnlocked;
    /// Raised after the unseen flag was stored with a new value.
    static inline engine::Event<> OnHasUnseenSkinsChanged;

  private:
    static void EnsureStarted();

    static inline bool smStarted = false;
    static inline Skin smCurrentSkin = Skin::Default;
    static inline std::vector<std::string> smUnlockedSkins;
    static inline std::optional<Skin> smPendingSkin;
};
} // namespace loopway
