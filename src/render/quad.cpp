#include "render/quad.h"

#include <algorithm>
#include <cmath>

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

void Quad::UpdateMeshWithDisc(engine::Mesh& mesh, float radius)
{
    using engine::Vec2;
    using engine::Vec3;
    if (!(radius < 1.0f))
    {
        UpdateMeshWithBounds(mesh, {{-1, -1}, {1, 1}});
        return;
    }
    constexpr float PI = 3.1415927f;
    // Corners far enough out that the sides, not only the corners, pass outside the disc.
    const float corner = std::max(radius, 0.0f) / std::cos(PI / float(DISC_SIDES));
    std::array<Vec3, DISC_SIDES + 1> vertices;
    std::array<Vec2, DISC_SIDES + 1> texCoords;
    std::array<std::uint16_t, 3 * DISC_SIDES> indices;
    vertices[0] = Vec3{};
    constexpr std::size_t SIDES = DISC_SIDES;
    for (std::size_t i = 0; i < SIDES; ++i)
    {
        const float angle = 2 * PI * float(i) / float(SIDES);
        vertices[i + 1] = Vec3{Vec2{std::cos(angle), std::sin(angle)} * (corner * 0.5f)};
        indices[3 * i] = 0;
        indices[3 * i + 1] = std::uint16_t(i + 1);
        indices[3 * i + 2] = std::uint16_t((i + 1) % SIDES + 1);
    }
    for (std::size_t i = 0; i < vertices.size(); ++i)
        texCoords[i] = vertices[i].XY() + Vec2{0.5f, 0.5f};
    mesh.Clear();
    mesh.SetVertices(vertices);
    mesh.SetUvs(texCoords);
    mesh.SetTriangles(indices);
}
} // namespace loopway
