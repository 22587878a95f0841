#include "render/quad.h"

namespace loopway
{
void Quad::UpdateMeshWithBounds(engine::Mesh& mesh, const BoundingBox& bounds)
{
    using engine::Vec2;
    using engine::Vec3;
    const std::array<Vec3, 4> vertices = {
        Vec3{Vec2{bounds.min.x, bounds.max.y} * 0.5f},
        Vec3{Vec2{bounds.min.x, bounds.min.y} * 0.5f},
        Vec3{Vec2{bounds.max.x, bounds.min.y} * 0.5f},
        Vec3{Vec2{bounds.max.x, bounds.max.y} * 0.5f},
    };
    std::array<Vec2, 4> texCoords;
    for (std::size_t i = 0; i < vertices.size(); ++i)
        texCoords[i] = vertices[i].XY() + Vec2{0.5f, 0.5f};
    mesh.Clear();
    mesh.SetVertices(vertices);
    mesh.SetUvs(texCoords);
    mesh.SetTriangles(mIndices);
}
} // namespace loopway
