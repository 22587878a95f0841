#pragma once
// The level shader: draws the level disc into the plane square [-1, 1]² from the quad's texture
// coordinates ((p + 1) / 2 for plane point p). GLSL ES 1.00, so the web build uses it unchanged.
//
// What it draws, back to front, every size held constant in inches:
//   background  "_BackgroundColor" outside everything else;
//   shadow      a soft disc in "_ShadowColor", centred at "_ShadowCenter" (plane units), reaching
//               "_ShadowOffset" inches past the rim and fading over "_ShadowSize" inches;
//   disc        radius "_Radius", a gradient from "_GradientColor1" to "_GradientColor2" along
//               "_GradientDirection", its edge anti-aliased over one pixel ("_PixelsToInches");
//   rim line    RIM_LINE_INCHES thick, centred on the rim, in "_LineColor" where "_OutlineTex" marks
//               the angle covered (slice i = floor(angle / 2π · 16384) at texel (i mod 128, i div 128)),
//               a faint hint of it elsewhere.
// The output is premultiplied; draw the quad with BlendMode::Opaque so a partial redraw replaces its
// rectangle exactly, and show the render texture with BlendMode::Premultiplied.

#include "engine/render/render_device.h"

namespace loopway
{
namespace LevelShader
{
/// Thickness of the rim line.
constexpr float RIM_LINE_INCHES = 0.035f;
/// Opacity of the rim line over arcs not yet covered.
constexpr float UNCOVERED_HINT = 0.18f;

/// Vertex stage (Renderer2D's vertex layout: "aPosition", "aTexCoord", "aColor").
const char* VertexSource();
/// Fragment stage.
const char* FragmentSource();
/// The program as "level", for RenderDevice::PrepareShaders.
engine::ShaderSource Source();
/// Compiles the program as "level"; the invalid handle when it fails (the device logged why).
engine::ShaderHandle Create(engine::RenderDevice& device);
} // namespace LevelShader
} // namespace loopway
