#include "render/quad.h"

#include <algorithm>
#include <cmath>
#include <span>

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

namespace
{
constexpr float PI = 3.1415927f;
constexpr std::size_t SIDES = Quad::DISC_SIDES;

// Vertex i of a polygon with its corners on the circle of that plane radius, in mesh units. The core
// and the ring compute their shared rim here, so both get the very same floats.
engine::Vec3 Corner(std::size_t i, float radius)
{
    const float angle = 2 * PI * float(i) / float(SIDES);
    return engine::Vec3{engine::Vec2{std::cos(angle), std::sin(angle)} * (radius * 0.5f)};
}

// Corners far enough out that the sides, not only the corners, pass outside the disc.
float CircumscribedCorner(float radius)
{
    return std::max(radius, 0.0f) / std::cos(PI / float(SIDES));
}

template <std::size_t N>
void Fill(engine::Mesh& mesh, const std::array<engine::Vec3, N>& vertices,
          std::span<const std::uint16_t> indices)
{
    std::array<engine::Vec2, N> texCoords;
    for (std::size_t i = 0; i < N; ++i)
        texCoords[i] = vertices[i].XY() + engine::Vec2{0.5f, 0.5f};
    mesh.Clear();
    mesh.SetVertices(vertices);
    mesh.SetUvs(texCoords);
    mesh.SetTriangles(indices);
}

void FillFan(engine::Mesh& mesh, float corner)
{
    std::array<engine::Vec3, SIDES + 1> vertices;
    std::array<std::uint16_t, 3 * SIDES> indices;
    vertices[0] = engine::Vec3{};
    for (std::size_t i = 0; i < SIDES; ++i)
    {
        vertices[i + 1] = Corner(i, corner);
        indices[3 * i] = 0;
        indices[3 * i + 1] = std::uint16_t(i + 1);
        indices[3 * i + 2] = std::uint16_t((i + 1) % SIDES + 1);
    }
    Fill(mesh, vertices, indices);
}
} // namespace

void Quad::UpdateMeshWithDisc(engine::Mesh& mesh, float radius)
{
    if (!(radius < 1.0f))
    {
        UpdateMeshWithBounds(mesh, {{-1, -1}, {1, 1}});
        return;
    }
    FillFan(mesh, CircumscribedCorner(radius));
}

void Quad::UpdateMeshWithCore(engine::Mesh& mesh, float radius)
{
    FillFan(mesh, std::max(radius, 0.0f));
}

void Quad::UpdateMeshWithRing(engine::Mesh& mesh, float innerRadius, float outerRadius)
{
    const float outer = CircumscribedCorner(outerRadius);
    if (!(outerRadius < 1.0f) || !(innerRadius > 0.0f) || !(innerRadius < outer))
    {
        UpdateMeshWithDisc(mesh, outerRadius);
        return;
    }
    // Vertices 2i and 2i + 1: the inner and the outer corner at angle i.
    std::array<engine::Vec3, 2 * SIDES> vertices;
    std::array<std::uint16_t, 6 * SIDES> indices;
    for (std::size_t i = 0; i < SIDES; ++i)
    {
        vertices[2 * i] = Corner(i, innerRadius);
        vertices[2 * i + 1] = Corner(i, outer);
        const auto in = std::uint16_t(2 * i), out = std::uint16_t(2 * i + 1);
        const auto nextIn = std::uint16_t(2 * ((i + 1) % SIDES)), nextOut = std::uint16_t(nextIn + 1);
        const std::array<std::uint16_t, 6> quad = {in, out, nextOut, in, nextOut, nextIn};
        std::copy(quad.begin(), quad.end(), indices.begin() + std::ptrdiff_t(6 * i));
    }
    Fill(mesh, vertices, indices);
}
} // namespace loopway
