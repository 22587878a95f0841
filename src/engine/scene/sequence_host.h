#pragma once

#include "engine/scene/behaviour.h"

namespace loopway::engine
{
/// A behaviour with no behaviour of its own: it lends its sequence runner to code that is not a
/// behaviour (the simulation's systems), so their timed steps run in the frame loop like any other.
class SequenceHost final : public Cloneable<SequenceHost, Behaviour>
{
};
} // namespace loopway::engine
