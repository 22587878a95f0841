/*
 * Builds the GLSL program that paints the level disc and passes it to a render device. The
 * fragment stage layers shadow, disc and rim line over the background, using premultiplied colours
 * throughout. Source bundles both stages under one name and Create compiles that same bundle. Two
 * numbers are needed by both C++ and GLSL, so they are macros pasted into the shader text and
 * checked against the header's constants at compile time.
 */
#include "render/level_shader.h"

#include "engine/render/renderer_2d.h"

// The shader's constants come from the same literals as the header's, spelled into the source text.
#define LOOPWAY_RIM_LINE_INCHES 0.035
// These literals must also be valid GLSL ES 1.00 floats: keep the decimal point and add no f
// suffix.
#define LOOPWAY_UNCOVERED_HINT 0.18
// The # operator does not expand its argument, so two steps are needed: the outer macro expands
// the name to 0.18 first, then this one quotes it. Used directly, it would put the macro's name
// into the shader.
#define LOOPWAY_STRINGIFY_TEXT(x) #x
#define LOOPWAY_STRINGIFY(x) LOOPWAY_STRINGIFY_TEXT(x)

namespace loopway::LevelShader
{
// The cast matters: the macro is a double, and 0.035 as a double differs from 0.035f.
static_assert(RIM_LINE_INCHES == float(LOOPWAY_RIM_LINE_INCHES), "keep the shader's line width in step");
static_assert(UNCOVERED_HINT == float(LOOPWAY_UNCOVERED_HINT), "keep the shader's hint in step");

namespace
{
// Written for mediump where it suffices; the angle-to-slice step needs highp (16384 slices are
// more than mediump's 10-bit mantissa can tell apart), which GLES 2 fragment shaders offer on every
// device that defines GL_FRAGMENT_PRECISION_HIGH.
const char* const FRAGMENT_SHADER = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform sampler2D _OutlineTex;
uniform float _TextureAxisSize;
uniform float _WorldToInches;
uniform float _PixelsToInches;
uniform float _Radius;
uniform vec4 _GradientColor1;
uniform vec4 _GradientColor2;
uniform vec4 _GradientDirection;
uniform vec4 _ShadowColor;
uniform vec4 _ShadowCenter;
uniform float _ShadowOffset;
uniform float _ShadowSize;
uniform vec4 _BackgroundColor;
uniform vec4 _LineColor;
varying vec2 vTexCoord;

const float TWO_PI = 6.28318530718;
const float SLICES = 16384.0;
const float RIM_LINE_INCHES = )" LOOPWAY_STRINGIFY(LOOPWAY_RIM_LINE_INCHES) R"(;
const float UNCOVERED_HINT = )" LOOPWAY_STRINGIFY(LOOPWAY_UNCOVERED_HINT) R"(;

vec4 Premultiplied(vec4 c, float coverage)
{
    float a = c.a * coverage;
    return vec4(c.rgb * a, a);
}

// Porter-Duff "over" on premultiplied colours.
vec4 Over(vec4 top, vec4 bottom)
{
    return top + bottom * (1.0 - top.a);
}

float Covered(float angle)
{
    float slice = floor(mod(angle, TWO_PI) / TWO_PI * SLICES);
    slice = clamp(slice, 0.0, SLICES - 1.0);
    float row = floor(slice / _TextureAxisSize);
    float column = slice - row * _TextureAxisSize;
    vec2 uv = (vec2(column, row) + 0.5) / _TextureAxisSize;
    return step(0.5, texture2D(_OutlineTex, uv).a);
}

void main()
{
    vec2 p = vTexCoord * 2.0 - 1.0;
    float pixel = max(_PixelsToInches, 1e-5);
    float d = length(p);

    // Shadow: a soft disc a little larger than the level, offset toward the lower right. The
    // squared fall-off keeps its outer tail gentle.
    float shadowDistance = (length(p - _ShadowCenter.xy) - _Radius) * _WorldToInches;
    float shadowFade = 1.0 - smoothstep(_ShadowOffset - _ShadowSize, _ShadowOffset + _ShadowSize,
                                        shadowDistance);
    vec4 color = Over(Premultiplied(_ShadowColor, shadowFade * shadowFade),
                      Premultiplied(_BackgroundColor, 1.0));

    // Disc with a one-pixel anti-aliased edge; the gradient spans the disc along the direction.
    float discCoverage = clamp((_Radius - d) * _WorldToInches / pixel + 0.5, 0.0, 1.0);
    float t = clamp(dot(p, _GradientDirection.xy) / max(2.0 * _Radius, 1e-5) + 0.5, 0.0, 1.0);
    color = Over(Premultiplied(mix(_GradientColor1, _GradientColor2, t), discCoverage), color);

    // Rim line over the covered angles. The ends of a covered arc are softened by sampling the
    // outline a half pixel either side along the rim.
    float lineDistance = abs(d - _Radius) * _WorldToInches;
    float lineCoverage = clamp((0.5 * RIM_LINE_INCHES - lineDistance) / pixel + 0.5, 0.0, 1.0);
    if (lineCoverage > 0.0)
    {
        float angle = atan(p.y, p.x);
        float halfPixelAngle = 0.5 * pixel / max(d * _WorldToInches, 1e-5);
        float covered = 0.25 * Covered(angle - halfPixelAngle) + 0.5 * Covered(angle) +
                        0.25 * Covered(angle + halfPixelAngle);
        color = Over(Premultiplied(_LineColor, lineCoverage * mix(UNCOVERED_HINT, 1.0, covered)), color);
    }
    gl_FragColor = color;
}
)";

} // namespace

// The fragment stage depends on this stage to supply vTexCoord, which it maps from 0..1 to the
// plane's -1..1.
const char* VertexSource()
{
    return engine::Renderer2D::DefaultVertexShader();
}

const char* FragmentSource()
{
    return FRAGMENT_SHADER;
}

engine::ShaderSource Source()
{
    return {"level", VertexSource(), FragmentSource()};
}

// Goes through Source so that the name and text match those handed out for preparation.
engine::ShaderHandle Create(engine::RenderDevice& device)
{
    const engine::ShaderSource source = Source();
    return device.CreateShader(source.Name, source.Vertex, source.Fragment);
}
} // namespace loopway::LevelShader
