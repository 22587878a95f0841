#pragma once
// The runner's stick figure: named bones carrying clean round-capped strokes and a filled head.
//
//   <root>                    placed on the track by the game; feet at y = 0, facing +x, ~1 unit tall
//     Body                    hips (pivot); draws the torso upwards
//       Head                  at the neck; filled circle (skins hang hats and masks here)
//         Stars               dizzy stars, invisible at rest
//       ArmL / ForearmL       far arm (drawn behind), shoulder and elbow pivots
//       ArmR / ForearmR       near arm
//       LegL / ShinL          far leg, hip and knee pivots
//       LegR / ShinR          near leg
//     Puddle                  melt puddle, invisible at rest
//     Ghost                   rising ghost, invisible at rest
// At rest the figure stands straight with its limbs hanging down; the clips pose it from there.

#include "engine/core/math.h"
#include "engine/scene/scene_object.h"

namespace loopway::runner
{
inline constexpr float HIP_HEIGHT = 0.50f;
inline constexpr float TORSO_LENGTH = 0.30f;
inline constexpr float SHOULDER_DROP = 0.04f; // shoulders sit this far below the neck
inline constexpr float UPPER_ARM = 0.17f;
inline constexpr float FOREARM = 0.16f;
inline constexpr float THIGH = 0.235f;
inline constexpr float SHIN = 0.235f;
inline constexpr float HEAD_RADIUS = 0.105f;
inline constexpr float LINE_WIDTH = 0.07f;
/// The figure's ink: the strokes are white and the renderers carry this colour.
inline constexpr engine::Color INK{0.12f, 0.12f, 0.15f, 1.0f};
/// Far limbs are drawn a little lighter, behind the body.
inline constexpr engine::Color FAR_INK{0.30f, 0.30f, 0.34f, 1.0f};

/// Bone paths below the runner's root.
namespace bones
{
inline constexpr const char* BODY = "Body";
inline constexpr const char* HEAD = "Body/Head";
inline constexpr const char* STARS = "Body/Head/Stars";
inline constexpr const char* ARM_L = "Body/ArmL";
inline constexpr const char* FOREARM_L = "Body/ArmL/ForearmL";
inline constexpr const char* ARM_R = "Body/ArmR";
inline constexpr const char* FOREARM_R = "Body/ArmR/ForearmR";
inline constexpr const char* LEG_L = "Body/LegL";
inline constexpr const char* SHIN_L = "Body/LegL/ShinL";
inline constexpr const char* LEG_R = "Body/LegR";
inline constexpr const char* SHIN_R = "Body/LegR/ShinR";
inline constexpr const char* PUDDLE = "Puddle";
inline constexpr const char* GHOST = "Ghost";
} // namespace bones

/// Builds the rig's objects and sprites under root (a template or a live object).
void BuildRunnerRig(engine::World& world, engine::SceneObject& root);
} // namespace loopway::runner
