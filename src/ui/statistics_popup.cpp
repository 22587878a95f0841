#include "ui/statistics_popup.h"

#include "engine/core/assert.h"
#include "engine/core/format.h"
#include "engine/ui/text.h"
#include "game/popup_manager.h"
#include "stats/global_player_statistics.h"

#include <cmath>
#include <cstdio>

namespace loopway
{
namespace
{
/// `value` with `decimals` digits after the point, halves away from zero (as custom numeric
/// formats round), never "-0".
std::string Fixed(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    double rounded = std::round(value * scale) / scale;
    if (rounded == 0)
        rounded = 0; // drops the sign of -0
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, rounded);
    return buffer;
}
} // namespace

StatisticsPopup::StatisticsPopup(const StatisticsPopup& other)
    : Cloneable(other), mPercentageOfPlayers(other.mPercentageOfPlayers),
      mAverageAttempts(other.mAverageAttempts)
{
}

StatisticsPopup::~StatisticsPopup()
{
    Unregister();
}

void StatisticsPopup::Awake()
{
    Register();
}

void StatisticsPopup::OnDestroy()
{
    Unregister();
}

void StatisticsPopup::References(engine::ReferenceVisitor& refs)
{
    refs(mPercentageOfPlayers, mAverageAttempts);
}

void StatisticsPopup::ShowStatisticsForLevel(int levelIndex)
{
    // Opened first: the popup's object wakes on its first activation, and only then is it registered.
    PopupManager::Instance().OpenPopup(Popup::Statistics);
    LOOPWAY_ASSERT(
        smInstance != nullptr,
        "popup Statistics opened but no StatisticsPopup awoke on its object; build it with its layout");
    smInstance->UpdateText(GlobalPlayerStatistics::GetStatisticsForLevel(levelIndex));
}

void StatisticsPopup::UpdateText(const LevelStatisticsEntry& entry)
{
    if (mPercentageOfPlayers != nullptr)
        mPercentageOfPlayers->SetText(
            engine::Format(PLAYER_PERCENTAGE_TEXT, FormatPercentage(RoundedPercentage(entry))));
    if (mAverageAttempts != nullptr)
        mAverageAttempts->SetText(
            engine::Format(AVERAGE_ATTEMPTS_TEXT, FormatValue(entry.AverageAttempts())));
}

void StatisticsPopup::OnCloseButtonClicked()
{
    ButtonSound::Play();
    PopupManager::Instance().ClosePopup();
}

double StatisticsPopup::RoundedPercentage(const LevelStatisticsEntry& entry)
{
    // In float, as the row holds it: 0.455f * 100 is exactly 45.5 and goes to 46.
    const float percent = entry.PlayerPercentage() * 100.0f;
    return std::nearbyint(double(percent)); // the default rounding mode: halves to even
}

std::string StatisticsPopup::FormatPercentage(double percentage)
{
    if (percentage < 1)
        return Fixed(percentage, 2) + "%";
    if (percentage < 10)
        return Fixed(percentage, 1) + "%";
    return Fixed(percentage, 0) + "%";
}

std::string StatisticsPopup::FormatValue(double value)
{
    return value < 10 ? Fixed(value, 1) : Fixed(value, 0);
}

void StatisticsPopup::Register()
{
    LOOPWAY_ASSERT(smInstance == nullptr || smInstance == this,
                   "a second StatisticsPopup awoke while another is live; the popup layer holds exactly one");
    smInstance = this;
}

void StatisticsPopup::Unregister()
{
    if (smInstance == this)
        smInstance = nullptr;
}
} // namespace loopway
