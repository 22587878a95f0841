#pragma once
// Where every button click and popup impression is reported. Screens call the Notify operations;
// the analytics controller listens. Events are raised in subscription order on the main thread.

#include "engine/core/event.h"

#include <optional>
#include <string>
#include <string_view>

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
    /// The record a listener gets lives for the raise only: a listener keeps a copy, not a reference.
    static inline engine::Event<const ClickInfo&> OnClick;
    static inline engine::Event<const PopupInfo&> OnPopup;

    /// Raises OnClick with the click's record.
    static void NotifyButtonClick(std::string_view location, std::string_view buttonName,
                                  std::optional<std::string_view> missionType = std::nullopt,
                                  std::optional<std::string_view> missionId = std::nullopt)
    {
        if (OnClick.Count() == 0)
            return;
        Reporting reporting(smIsRaisingClick);
        ClickInfo fresh;
        ClickInfo& info = reporting.IsNested() ? fresh : smClick;
        info.location.assign(location);
        info.buttonName.assign(buttonName);
        Assign(info.missionType, missionType);
        Assign(info.missionId, missionId);
        OnClick.Raise(info);
    }
    /// Raises OnPopup with the impression's record.
    static void NotifyPopupOpen(std::string_view location, PopupOpenMode openMode,
                                std::optional<std::string_view> missionType = std::nullopt)
    {
        if (OnPopup.Count() == 0)
            return;
        Reporting reporting(smIsRaisingPopup);
        PopupInfo fresh;
        PopupInfo& info = reporting.IsNested() ? fresh : smPopup;
        info.location.assign(location);
        info.openMode = openMode;
        Assign(info.missionType, missionType);
        OnPopup.Raise(info);
    }

  private:
    // One kept record of each kind is filled per report, so its text keeps its storage; a report
    // made by a listener while one is being raised gets a record of its own.
    static inline ClickInfo smClick;
    static inline PopupInfo smPopup;
    static inline bool smIsRaisingClick = false;
    static inline bool smIsRaisingPopup = false;

    class Reporting
    {
      public:
        explicit Reporting(bool& flag) : mFlag(flag), mWasSet(flag) { flag = true; }
        ~Reporting() { mFlag = mWasSet; }
        Reporting(const Reporting&) = delete;
        Reporting& operator=(const Reporting&) = delete;
        bool IsNested() const { return mWasSet; }

      private:
        bool& mFlag;
        bool mWasSet;
    };

    static void Assign(std::optional<std::string>& to, std::optional<std::string_view> from)
    {
        if (!from)
            to.reset();
        else if (to)
            to->assign(*from);
        else
            to.emplace(*from);
    }
};
} // namespace loopway
