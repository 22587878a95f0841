#pragma once
// HarmlessSpreeProgressIndicator: the four slots of the mission's levels. A cleared slot shows a
// stick figure; the others show their number in a circle, the next one to play in the active colour.

#include "engine/core/math.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/component.h"

#include <array>

namespace loopway
{
namespace engine
{
class Image;
class Text;
} // namespace engine

class HarmlessSpreeProgressIndicator final
    : public engine::Cloneable<HarmlessSpreeProgressIndicator, engine::Behaviour>
{
  public:
    static constexpr int MAX_PROGRESS = 4;
    static constexpr engine::Color ACTIVE_COLOR{127 / 255.0f, 205 / 255.0f, 94 / 255.0f, 1};
    static constexpr engine::Color INACTIVE_COLOR{180 / 255.0f, 180 / 255.0f, 180 / 255.0f, 1};

    // --- Editor-set, one per slot ---------------------------------------------------------------
    std::array<engine::Image*, MAX_PROGRESS> mStickmanImages{};
    std::array<engine::Image*, MAX_PROGRESS> mCircleImages{};
    std::array<engine::Text*, MAX_PROGRESS> mLabels{};

    /// Shows the progress of the mission whenever it is shown.
    void OnEnable() override;
    void References(engine::ReferenceVisitor& refs);

    /// Shows `progress` levels cleared (clamped to 0..4).
    void Show(int progress);
};
} // namespace loopway
