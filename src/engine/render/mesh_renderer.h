#pragma once
// MeshRenderer: a mesh with its own material (the level's quads and shader).

#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"

#include <memory>

namespace loopway::engine
{
class MeshRenderer : public Cloneable<MeshRenderer, Renderer>
{
  public:
    MeshRenderer() = default;
    MeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material)
        : mMesh(std::move(mesh)), mMaterial(std::move(material))
    {
    }

    const std::shared_ptr<Mesh>& GetMesh() const { return mMesh; }
    void SetMesh(std::shared_ptr<Mesh> mesh) { mMesh = std::move(mesh); }
    const std::shared_ptr<Material>& GetMaterial() const { return mMaterial; }
    void SetMaterial(std::shared_ptr<Material> material) { mMaterial = std::move(material); }

    void Draw(Renderer2D& renderer, const Affine2D& world) override;
    bool CanBeDimmed(const Renderer2D& renderer) const override;
    Vec2 BoundsMin() const override;
    Vec2 BoundsMax() const override;

  private:
    std::shared_ptr<Mesh> mMesh;
    std::shared_ptr<Material> mMaterial;
};
} // namespace loopway::engine
