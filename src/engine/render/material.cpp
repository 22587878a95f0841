#include "engine/render/material.h"

namespace loopway::engine
{
MaterialParameter& Material::Slot(std::string_view name, MaterialParameterType type)
{
    ++mVersion;
    for (auto& p : mParameters)
    {
        if (p.Name == name)
        {
            p.Type = type; // setting a name with another type replaces it, as an engine material does
            return p;
        }
    }
    MaterialParameter& p = mParameters.emplace_back();
    p.Name = std::string(name);
    p.Type = type;
    return p;
}

const MaterialParameter* Material::Find(std::string_view name) const
{
    for (auto& p : mParameters)
        if (p.Name == name)
            return &p;
    return nullptr;
}

void Material::SetFloat(std::string_view name, float value)
{
    MaterialParameter& p = Slot(name, MaterialParameterType::Float);
    p.Value[0] = value;
    p.Value[1] = p.Value[2] = p.Value[3] = 0;
}

void Material::SetVector(std::string_view name, float x, float y, float z, float w)
{
    MaterialParameter& p = Slot(name, MaterialParameterType::Vector);
    p.Value[0] = x;
    p.Value[1] = y;
    p.Value[2] = z;
    p.Value[3] = w;
}

void Material::SetTexture(std::string_view name, TextureHandle texture)
{
    Slot(name, MaterialParameterType::Texture).Texture = texture;
}

std::optional<float> Material::GetFloat(std::string_view name) const
{
    const MaterialParameter* p = Find(name);
    if (!p || p->Type != MaterialParameterType::Float)
        return std::nullopt;
    return p->Value[0];
}

std::optional<Color> Material::GetVector(std::string_view name) const
{
    const MaterialParameter* p = Find(name);
    if (!p || p->Type != MaterialParameterType::Vector)
        return std::nullopt;
    return Color{p->Value[0], p->Value[1], p->Value[2], p->Value[3]};
}

TextureHandle Material::GetTexture(std::string_view name) const
{
    const MaterialParameter* p = Find(name);
    return p && p->Type == MaterialParameterType::Texture ? p->Texture : TextureHandle{};
}
} // namespace loopway::engine
