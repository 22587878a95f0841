#pragma once
// MissionAnnouncementPopup: on popup MissionAnnouncement; tells the player that a timed mission has
// begun and unlocks later. Its OK and close buttons only close it.

#include "engine/scene/behaviour.h"
#include "engine/scene/component.h"
#include "game/ui_event_dispatcher.h"

namespace loopway
{
class MissionAnnouncementPopup final : public engine::Cloneable<MissionAnnouncementPopup, engine::Behaviour>
{
  public:
    static constexpr const char* LOCATION = "missionAnnouncementPopup";
    /// The mission type its analytics reports carry.
    static constexpr const char* MISSION_TYPE = "challenge";

    /// False when no mission is active; otherwise opens the popup, reports the impression, true.
    static bool ShowIfMissionIsActive(PopupOpenMode popupOpenMode);

    /// Buttons: report the click, play the button sound, close the popup.
    void OnOkButtonClicked();
    void OnCloseButtonClicked();

  private:
    void Close(const char* buttonName);
};
} // namespace loopway
