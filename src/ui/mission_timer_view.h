#pragma once
// MissionTimerView: the time left in the mission period as "HH:MM:SS", written every frame.

#include "engine/scene/behaviour.h"
#include "engine/scene/component.h"

#include <string>

namespace loopway
{
namespace engine
{
class Text;
}

class MissionTimerView final : public engine::Cloneable<MissionTimerView, engine::Behaviour>
{
  public:
    /// Editor-set: the label written to.
    engine::Text* mTimerLabel = nullptr;

    void OnEnable() override { Refresh(); }
    void Update() override { Refresh(); }
    void References(engine::ReferenceVisitor& refs);

    /// Writes the remaining time now (no mission state: 00:00:00).
    void Refresh();
    /// Whole seconds as hours, minutes and seconds with two digits each ("17:59:58").
    static std::string FormatRemainingTime(double seconds);

  private:
    long long mShownSeconds = -1; // the label is rewritten only when the second changes
};
} // namespace loopway
