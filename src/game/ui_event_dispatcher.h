#pragma once
// Where every button click and popup impression is reported. Screens call the Notify operations;
// the analytics controller listens. Events are raised in subscription order on the main thread.

#include "engine/core/event.h"

#include <optional>
#include <string>

namespace loopway
{
enum class PopupOpenMode : int
{
    Auto = 0,
    Click = 1,
};

struct ClickInfo
{
    std::string location;
    std::string buttonName;
    std::optional<std::string> missionType; // nullopt: not reported
    std::optional<std::string> missionId;   // nullopt: not reported
};

struct PopupInfo
{
    std::string location;
    PopupOpenMode openMode = PopupOpenMode::Auto;
    std::optional<std::string> missionType; // nullopt: not reported
};

class UiEventDispatcher
{
  public:
    static inline engine::Event<ClickInfo> OnClick;
    static inline engine::Event<PopupInfo> OnPopup;

    /// Raises OnClick with the click's record.
    static void NotifyButtonClick(std::string location, std::string buttonName,
                                  std::optional<std::string> missionType = std::nullopt,
                                  std::optional<std::string> missionId = std::nullopt)
    {
        if (OnClick.Count() > 0)
            OnClick.Raise(ClickInfo{std::move(location), std::move(buttonName), std::move(missionType),
                                    std::move(missionId)});
    }
    /// Raises OnPopup with the impression's record.
    static void NotifyPopupOpen(std::string location, PopupOpenMode openMode,
                                std::optional<std::string> missionType = std::nullopt)
    {
        if (OnPopup.Count() > 0)
            OnPopup.Raise(PopupInfo{std::move(location), openMode, std::move(missionType)});
    }
};
} // namespace loopway
