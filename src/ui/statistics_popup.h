#pragma once
// StatisticsPopup: the behaviour on popup Statistics. Shows the share of all players who passed a
// level and the average attempts they needed, from the global table (GlobalPlayerStatistics). Opened
// from the post-run screen, which offers it only for levels that have a row.

#include "engine/scene/behaviour.h"
#include "engine/scene/component.h"
#include "game/popup_behaviour.h"

#include <string>
#include <string_view>

namespace loopway::engine
{
class Text;
} // namespace loopway::engine

namespace loopway
{
struct LevelStatisticsEntry;

class StatisticsPopup final : public engine::Cloneable<StatisticsPopup, engine::Behaviour>
{
  public:
    static constexpr std::string_view PLAYER_PERCENTAGE_TEXT =
        "<color=#FF669CFF>{0}</color> OF THE PLAYERS PASSED THIS LEVEL";
    static constexpr std::string_view AVERAGE_ATTEMPTS_TEXT =
        "LEVEL PASS AVERAGE IS <color=#FF669CFF>{0}</color> ATTEMPTS";

    // --- Editor-set (children of the popup; remapped in a clone) ---------------------------------
    engine::Text* mPercentageOfPlayers = nullptr;
    engine::Text* mAverageAttempts = nullptr;

    StatisticsPopup() = default;
    StatisticsPopup(const StatisticsPopup& other);
    ~StatisticsPopup() override;

    /// The live popup behaviour (registered when its object first became active), or null.
    static StatisticsPopup* TryInstance() { return smInstance; }

    /// Opens popup Statistics (so its behaviour exists and has registered), then fills it with the
    /// level's row. The level must have one (GlobalPlayerStatistics::HasStatisticsForLevel).
    static void ShowStatisticsForLevel(int levelIndex);

    /// Sets both labels from the row.
    void UpdateText(const LevelStatisticsEntry& entry);
    /// Closes the top popup.
    void OnCloseButtonClicked();

    /// The share as shown: "0.00%" below 1, "7.0%" below 10, else "45%"; `percentage` is in percent.
    static std::string FormatPercentage(double percentage);
    /// Attempts as shown: one decimal below 10 ("3.5"), else whole attempts ("13").
    static std::string FormatValue(double value);
    /// The share of a row in whole percent, halves to the even neighbour (12.5 gives 12).
    static double RoundedPercentage(const LevelStatisticsEntry& entry);

    void Awake() override;
    void OnDestroy() override;
    void References(engine::ReferenceVisitor& refs);

  private:
    void Register();
    void Unregister();

    static inline StatisticsPopup* smInstance = nullptr;
};
} // namespace loopway
