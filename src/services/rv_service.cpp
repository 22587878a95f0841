#include "services/rv_service.h"

#include "engine/core/assert.h"
#include "engine/core/log.h"
#include "engine/prefs/preferences.h"
#include "game/coin_config.h"

#include <algorithm>

namespace loopway
{
namespace
{
std::unique_ptr<RvService>& Slot()
{
    static std::unique_ptr<RvService> service = std::make_unique<NullRvService>();
    return service;
}
} // namespace

RvService& RvService::Instance()
{
    return *Slot();
}

void RvService::SetServiceImplementation(std::unique_ptr<RvService> service)
{
    LOOPWAY_ASSERT(service != nullptr, "RvService::SetServiceImplementation needs an implementation");
    // `this` may be the instance being replaced: nothing of it is touched after the move.
    Slot() = std::move(service);
}

void RvService::Init(engine::Event<>& timerLockExpired)
{
    if (timerLockExpired.IsConnectedTo(smTimerLock))
        return;
    // Through Instance(): the implementation may be replaced after Init. Assigning ends the
    // subscription to an earlier event, if that one still exists.
    smTimerLock = timerLockExpired.Add([] { RvService::Instance().SetUsedRvCount(0); });
}

void RvService::ReleaseTimerLock(engine::Event<>& timerLockExpired)
{
    if (timerLockExpired.IsConnectedTo(smTimerLock))
        smTimerLock.Disconnect();
}

int RvService::UsedRvCount() const
{
    return engine::Preferences::GetInt(USED_RV_COUNT_KEY, 0);
}

void RvService::SetUsedRvCount(int count)
{
    if (count == UsedRvCount())
        return;
    engine::Preferences::SetInt(USED_RV_COUNT_KEY, count);
    OnRemainingRvCountChanged.Raise();
}

int RvService::GetRemainingRvCount() const
{
    const CoinConfig& config = CoinConfig::Instance();
    if (config.HasInfiniteRvs())
        return 1;
    return std::max(0, config.GetNumberOfDailyRvAllowed() - UsedRvCount());
}

bool RvService::IsRvAvailable()
{
    if (GetRemainingRvCount() <= 0)
        return false;
    return IsRvAvailableImpl();
}

void RvService::ShowRv(RvInfo rvInfo, RvCallback callback)
{
    struct Pending
    {
        RvInfo info;
        RvCallback callback;
        bool done = false;
    };
    auto pending = std::make_shared<Pending>(Pending{std::move(rvInfo), std::move(callback)});
    ShowRvImpl(
        [pending](bool isSuccess)
        {
            if (pending->done)
            {
                engine::Log::Warning("RvService",
                                     "a rewarded video reported its end twice; the second is ignored");
                return;
            }
            pending->done = true;
            // Taken before anything else runs, so the caller's callback can never run twice.
            RvCallback onEnd = std::move(pending->callback);
            pending->callback = nullptr;
            if (isSuccess)
            {
                RvService& service = RvService::Instance();
                service.SetUsedRvCount(service.UsedRvCount() + 1);
                OnRvWatch.Raise(pending->info);
            }
            if (onEnd)
                onEnd(isSuccess);
        });
}

void NullRvService::ShowRvImpl(RvCallback callback)
{
    if (callback)
        callback(true);
}
} // namespace loopway
