#include "ui/starter_pack.h"

#include "ecs/scene.h"
#include "game/game_run.h"
#include "game/preference_keys.h"
#include "game/stored.h"
#include "game/ui_event_dispatcher.h"
#include "services/iap_service.h"
#include "ui/starter_pack_popup.h"

#include <algorithm>

namespace loopway
{
StarterPack::~StarterPack()
{
    Unsubscribe();
}

void StarterPack::Init(Scene& scene)
{
    mGameRunController = &scene.GetObject<GameRun>();
    // Kept as the hook where an offer could be activated after a run; nothing happens there yet.
    mSuccessHandle = mGameRunController->OnLevelSuccessful.Add([](ChallengeType, int) {});
    mPurchaseHandle = IapService::OnPurchaseComplete.Add([this](IapItem item) { OnPurchaseComplete(item); });
    mIsSubscribed = true;
}

void StarterPack::OnDestroy()
{
    Unsubscribe();
}

void StarterPack::Unsubscribe()
{
    if (!mIsSubscribed)
        return;
    mGameRunController->OnLevelSuccessful.Remove(mSuccessHandle);
    IapService::OnPurchaseComplete.Remove(mPurchaseHandle);
    mIsSubscribed = false;
}

void StarterPack::OnPurchaseComplete(IapItem item)
{
    if (item == IapItem::StarterPack)
        SetState(StarterPackState::Expired);
}

std::string_view StarterPack::StateName(StarterPackState state)
{
    switch (state)
    {
    case StarterPackState::Inactive:
        return "Inactive";
    case StarterPackState::Active:
        return "Active";
    case StarterPackState::Expired:
        return "Expired";
    }
    return "Inactive";
}

std::optional<StarterPack::StarterPackState> StarterPack::ParseState(std::string_view name)
{
    for (StarterPackState state :
         {StarterPackState::Inactive, StarterPackState::Active, StarterPackState::Expired})
        if (StateName(state) == name)
            return state;
    return std::nullopt;
}

StarterPack::StarterPackState StarterPack::State()
{
    return Stored::GetEnum(PreferenceKeys::STARTER_PACK_STATE, StarterPackState::Inactive, &ParseState);
}

void StarterPack::SetState(StarterPackState state)
{
    if (state == State())
        return;
    Stored::SetEnum(PreferenceKeys::STARTER_PACK_STATE, StateName(state));
    OnActiveStateChanged.Raise();
}

engine::LocalDateTime StarterPack::OfferExpiryTime()
{
    if (!smOfferExpiryTime)
        smOfferExpiryTime =
            Stored::GetDate(PreferenceKeys::STARTER_PACK_EXPIRY_TIME, engine::LocalDateTime::MinValue());
    return *smOfferExpiryTime;
}

void StarterPack::SetOfferExpiryTime(engine::LocalDateTime time)
{
    if (smOfferExpiryTime == time)
        return;
    smOfferExpiryTime = time;
    Stored::SetDate(PreferenceKeys::STARTER_PACK_EXPIRY_TIME, time);
}

engine::LocalDateTime StarterPack::LastNotificationTime()
{
    if (!smLastNotificationTime)
        smLastNotificationTime = Stored::GetDate(PreferenceKeys::STARTER_PACK_LAST_NOTIFICATION_TIME,
                                                 engine::LocalClock::Now().AddDays(-1));
    return *smLastNotificationTime;
}

void StarterPack::SetLastNotificationTime(engine::LocalDateTime time)
{
    smLastNotificationTime = time;
    Stored::SetDate(PreferenceKeys::STARTER_PACK_LAST_NOTIFICATION_TIME, time);
}

double StarterPack::RemainingTime()
{
    return std::max(0.0, OfferExpiryTime().SecondsSince(engine::LocalClock::Now()));
}

void StarterPack::Activate()
{
    SetOfferExpiryTime(engine::LocalClock::Now().AddSeconds(OFFER_SECONDS));
    SetState(StarterPackState::Active);
}

engine::Sequence StarterPack::DetectExpiredOffer()
{
    while (true)
    {
        if (IsActive() && RemainingTime() == 0)
            SetState(StarterPackState::Expired);
        co_await engine::WaitSeconds{1.0f};
    }
}

void StarterPack::ResetCache()
{
    smOfferExpiryTime.reset();
    smLastNotificationTime.reset();
}

bool StarterPackNotificationController::Show(NotificationCallback callback)
{
    // The offer is reached through its button only, so the queue passes it by.
    if (!StarterPack::ShouldShowNotification())
        return false;
    mWait.Cancel();
    mWait.Watch(Popup::StarterPack, std::move(callback));
    StarterPackPopup::Show(PopupOpenMode::Auto);
    return true;
}

void StarterPack::References(engine::ReferenceVisitor& refs)
{
    refs(mGameRunController);
}
} // namespace loopway
