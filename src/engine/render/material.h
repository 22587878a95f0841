#pragma once
// A shader plus named parameters (floats, vectors, colours, textures), set by name as the game's
// views do ("_Radius", "_OutlineTex"). The device matches names to the shader's uniforms when it
// draws; a parameter the shader does not declare is ignored, a uniform nobody set keeps zero
// (a sampler nobody set reads a white texel).

#include "engine/core/math.h"
#include "engine/render/render_types.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace loopway::engine
{
enum class MaterialParameterType : std::uint8_t
{
    Float,
    Vector, // four floats; a vec2/vec3 uniform takes the leading components
    Texture,
};

struct MaterialParameter
{
    std::string Name;
    MaterialParameterType Type = MaterialParameterType::Float;
    float Value[4] = {0, 0, 0, 0};
    TextureHandle Texture;
};

class Material
{
  public:
    /// Name of the texture parameter that sprites and quads sample.
    static constexpr std::string_view MAIN_TEXTURE = "_MainTex";

    Material() = default;
    explicit Material(ShaderHandle shader, BlendMode blend = BlendMode::Alpha)
        : mShader(shader), mBlend(blend)
    {
    }

    ShaderHandle Shader() const { return mShader; }
    void SetShader(ShaderHandle shader) { mShader = shader; }
    BlendMode Blend() const { return mBlend; }
    void SetBlend(BlendMode blend) { mBlend = blend; }

    void SetFloat(std::string_view name, float value);
    void SetVector(std::string_view name, float x, float y, float z = 0, float w = 0);
    void SetVector(std::string_view name, Vec2 value) { SetVector(name, value.x, value.y); }
    void SetColor(std::string_view name, Color value) { SetVector(name, value.r, value.g, value.b, value.a); }
    void SetTexture(std::string_view name, TextureHandle texture);
    void SetMainTexture(TextureHandle texture) { SetTexture(MAIN_TEXTURE, texture); }

    /// Empty when the parameter was never set or has another type.
    std::optional<float> GetFloat(std::string_view name) const;
    std::optional<Color> GetVector(std::string_view name) const;
    TextureHandle GetTexture(std::string_view name) const;
    TextureHandle MainTexture() const { return GetTexture(MAIN_TEXTURE); }

    std::span<const MaterialParameter> Parameters() const { return mParameters; }
    /// Grows on every change; lets a device skip re-applying unchanged uniforms.
    std::uint64_t Version() const { return mVersion; }

  private:
    MaterialParameter& Slot(std::string_view name, MaterialParameterType type);
    const MaterialParameter* Find(std::string_view name) const;

    ShaderHandle mShader;
    BlendMode mBlend = BlendMode::Alpha;
    std::vector<MaterialParameter> mParameters;
    std::uint64_t mVersion = 0;
};
} // namespace loopway::engine
