#include "progression/skin_state.h"

#include "engine/core/log.h"
#include "engine/prefs/preferences.h"
#include "game/stored.h"
#include "progression/mission_config.h"

#include <algorithm>

namespace loopway
{
namespace
{
constexpr const char* LOG_SOURCE = "SkinState";
constexpr std::string_view DEFAULT_NAME = "Default";
} // namespace

void SkinState::EnsureStarted()
{
    if (smStarted)
        return;
    smStarted = true;
    // An unknown or corrupt name wears Default and stays stored until the next change.
    smCurrentSkin = Stored::GetEnum(CURRENT_SKIN_KEY, Skin::Default,
                                    [](std::string_view name) { return SkinUtils::SkinFromSkinName(name); });

    smUnlockedSkins.clear();
    // Empty text is "no record" like a missing key; only text that is there and broken is warned about.
    if (!engine::Preferences::GetString(UNLOCKED_SKINS_KEY).empty())
        smUnlockedSkins = Stored::GetRecord(UNLOCKED_SKINS_KEY, SkinLockState{}).unlockedSkins;
    // Default is owned from the start; a record without it (hand-edited, damaged) must not lock the
    // player out of the plain figure.
    if (std::find(smUnlockedSkins.begin(), smUnlockedSkins.end(), DEFAULT_NAME) == smUnlockedSkins.end())
        smUnlockedSkins.insert(smUnlockedSkins.begin(), std::string(DEFAULT_NAME));
}

void SkinState::Reset()
{
    smStarted = false;
    smCurrentSkin = Skin::Default;
    smUnlockedSkins.clear();
    smPendingSkin.reset();
}

bool SkinState::IsSkinAvailable(Skin skin)
{
    if (skin == Skin::Astronaut)
        return MissionConfig::Instance().IsEnabled();
    return int(skin) >= 0 && int(skin) < SkinUtils::SKIN_COUNT;
}

bool SkinState::IsSkinUnlocked(Skin skin)
{
    EnsureStarted();
    std::string_view name = SkinUtils::SkinNameFromSkin(skin);
    return !name.empty() &&
           std::find(smUnlockedSkins.begin(), smUnlockedSkins.end(), name) != smUnlockedSkins.end();
}

const std::vector<std::string>& SkinState::UnlockedSkins()
{
    EnsureStarted();
    return smUnlockedSkins;
}

Skin SkinState::CurrentSkin()
{
    EnsureStarted();
    return IsSkinAvailable(smCurrentSkin) ? smCurrentSkin : Skin::Default;
}

void SkinState::SetCurrentSkin(Skin skin)
{
    EnsureStarted();
    if (skin == smCurrentSkin || !IsSkinAvailable(skin))
        return;
    smCurrentSkin = skin;
    Stored::SetEnum(CURRENT_SKIN_KEY, SkinUtils::SkinNameFromSkin(skin));
    OnCurrentSkinChanged.Raise();
}

void SkinState::UnlockSkin(Skin skin)
{
    if (!IsSkinAvailable(skin) || IsSkinUnlocked(skin))
        return;
    std::string_view name = SkinUtils::SkinNameFromSkin(skin);
    smUnlockedSkins.emplace_back(name);
    Stored::SetRecord(UNLOCKED_SKINS_KEY, SkinLockState{smUnlockedSkins});
    smPendingSkin = skin;
    SetHasUnseenSkins(true);
    engine::Log::Info(LOG_SOURCE, "Unlocked skin: " + std::string(name));
    OnSkinUnlocked.Raise(skin);
}

bool SkinState::HasUnseenSkins()
{
    return Stored::GetBool(HAS_UNSEEN_SKINS_KEY, false);
}

void SkinState::SetHasUnseenSkins(bool v)
{
    if (v == HasUnseenSkins())
        return;
    Stored::SetBool(HAS_UNSEEN_SKINS_KEY, v);
    OnHasUnseenSkinsChanged.Raise();
}
} // namespace loopway
