#pragma once
// Angle arithmetic of the track: every advance of an angle wraps the sum back into [0, 2π).

namespace loopway::utils::Math
{
/// 2π as a float, the range every track angle is wrapped into.
inline constexpr float TWO_PI = 6.2831855f;

/// value − floor(value / range)·range, always in [0, range); range must be positive.
float Wrap(float value, float range);
/// value modulo range, in [0, range) (a negative value wraps up); range must be positive.
int Wrap(int value, int range);
} // namespace loopway::utils::Math
