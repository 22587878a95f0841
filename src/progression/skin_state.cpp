#include "progression/skin_state.h"

#include "engine/core/log.h"
#include "engine/prefs/preferences.h"

#include <string>

namespace loopway
{
Skin SkinState::CurrentSkin()
{
    std::string name = engine::Preferences::GetString(CURRENT_SKIN_KEY, "Default");
    if (auto skin = SkinUtils::SkinFromSkinName(name))
        return *skin;
    engine::Log::Warning("SkinState", "stored currentSkin '" + name + "' is not a skin; wearing Default");
    return Skin::Default;
}

void SkinState::SetCurrentSkin(Skin skin)
{
    if (skin == CurrentSkin())
        return;
    engine::Preferences::SetString(CURRENT_SKIN_KEY, SkinUtils::SkinNameFromSkin(skin));
    OnCurrentSkinChanged.Raise();
}
} // namespace loopway
