#pragma once
// RectMask: the descendants of its object only take touches inside its rect (a scroll view's
// viewport, so rows scrolled out of sight are not pressed). Drawing is not clipped by it.

#include "engine/scene/component.h"

namespace loopway::engine
{
class RectMask : public Cloneable<RectMask, Component>
{
};
} // namespace loopway::engine
