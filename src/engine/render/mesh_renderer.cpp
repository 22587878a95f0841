#include "engine/render/mesh_renderer.h"

#include "engine/render/renderer_2d.h"

namespace loopway::engine
{
void MeshRenderer::Draw(Renderer2D& renderer, const Affine2D& world)
{
    // Scaled to nothing on an axis (an idle transition's quad), its triangles cover no pixel: not
    // worth a draw call.
    if (world.Determinant() == 0)
        return;
    if (mMesh && mMaterial && !mMesh->Triangles().empty())
        renderer.DrawMesh(*mMesh, *mMaterial);
}

bool MeshRenderer::CanBeDimmed(const Renderer2D& renderer) const
{
    return !mMaterial || renderer.CanDim(*mMaterial, mMaterial->Blend());
}

Vec2 MeshRenderer::BoundsMin() const
{
    if (!mMesh || mMesh->Vertices().empty())
        return {};
    Vec2 m{3.4e38f, 3.4e38f};
    for (Vec3 v : mMesh->Vertices())
        m = Min(m, v.XY());
    return m;
}

Vec2 MeshRenderer::BoundsMax() const
{
    if (!mMesh || mMesh->Vertices().empty())
        return {};
    Vec2 m{-3.4e38f, -3.4e38f};
    for (Vec3 v : mMesh->Vertices())
        m = Max(m, v.XY());
    return m;
}
} // namespace loopway::engine
