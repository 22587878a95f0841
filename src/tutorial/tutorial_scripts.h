#pragma once
// The three demonstrations of the tutorial popup. Angles in radians (degrees in the comments); the
// runner starts at 202.5° in each, and sets off counter-clockwise.

#include "engine/core/math.h"
#include "simulation/tutorial_input_component.h"
#include "tutorial/tutorial_script.h"

#include <array>

namespace loopway
{
/// Where every demonstration's runner starts (202.5°).
inline constexpr float TUTORIAL_RUNNER_ANGLE = 3.5342917f;
inline constexpr engine::Vec2 TUTORIAL_RUNNER_SCALE{0.2f, 0.2f};

/// Running the full circle fills the track: a runner alone, no jumps.
class TutorialScript1 final : public engine::Cloneable<TutorialScript1, TutorialScript>
{
  protected:
    void Build() override;
};

/// A short tap jumps an obstacle: one triangle at 342.5°, the jump held from 330° to 337°.
class TutorialScript2 final : public engine::Cloneable<TutorialScript2, TutorialScript>
{
  public:
    static constexpr float OBSTACLE_ANGLE = 5.9777527f; // 342.5°
    static constexpr engine::Vec2 OBSTACLE_SCALE{0.2f, 0.2f};
    static constexpr JumpRange JUMP{5.7595863f, 5.8817596f}; // 330° to 337°

  protected:
    void Build() override;
};

/// A long hold jumps higher: a triangle at 342.5° and a taller one at 17.5°, the jump held from 330°
/// through 0 to 60°.
class TutorialScript3 final : public engine::Cloneable<TutorialScript3, TutorialScript>
{
  public:
    static constexpr float FIRST_OBSTACLE_ANGLE = 5.9777527f;   // 342.5°
    static constexpr float SECOND_OBSTACLE_ANGLE = 0.30543262f; // 17.5°
    static constexpr engine::Vec2 FIRST_OBSTACLE_SCALE{0.2f, 0.2f};
    static constexpr engine::Vec2 SECOND_OBSTACLE_SCALE{0.3f, 0.4f};
    static constexpr JumpRange JUMP{5.7595863f, 1.0471976f}; // 330° to 60°, wrapping through 0

  protected:
    void Build() override;
};
} // namespace loopway
