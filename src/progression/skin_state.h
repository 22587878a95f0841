#pragma once
// The worn skin, kept in the preference store by name.

#include "engine/core/event.h"
#include "progression/skin.h"

namespace loopway
{
class SkinState
{
public:
    static constexpr const char* CURRENT_SKIN_KEY = "currentSkin";

    /// The worn skin; a stored name that is not a skin reads as Default.
    static Skin CurrentSkin();
    /// Wears skin (stored by name); nothing when it is already worn.
    static void SetCurrentSkin(Skin skin);

    static inline engine::Event<> OnCurrentSkinChanged;
};
} // namespace loopway
