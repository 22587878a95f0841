#pragma once
// A triangle mesh in local units: positions (z kept for draw order, ignored by the 2D pass),
// texture coordinates, optional vertex colours and 16-bit triangle indices.

#include "engine/core/assert.h"
#include "engine/core/math.h"

#include <cstdint>
#include <span>
#include <vector>

namespace loopway::engine
{
class Mesh
{
  public:
    void Clear()
    {
        mVertices.clear();
        mUvs.clear();
        mColors.clear();
        mIndices.clear();
        ++mVersion;
    }
    void SetVertices(std::span<const Vec3> vertices)
    {
        mVertices.assign(vertices.begin(), vertices.end());
        ++mVersion;
    }
    /// One per vertex; missing coordinates read as (0, 0).
    void SetUvs(std::span<const Vec2> uvs)
    {
        mUvs.assign(uvs.begin(), uvs.end());
        ++mVersion;
    }
    /// One per vertex or none (white).
    void SetColors(std::span<const Color> colors)
    {
        mColors.assign(colors.begin(), colors.end());
        ++mVersion;
    }
    /// Three indices per triangle, each below the vertex count when drawn.
    void SetTriangles(std::span<const std::uint16_t> indices)
    {
        LOOPWAY_ASSERT(indices.size() % 3 == 0, "Mesh::SetTriangles needs three indices per triangle");
        mIndices.assign(indices.begin(), indices.end());
        ++mVersion;
    }

    std::span<const Vec3> Vertices() const { return mVertices; }
    std::span<const Vec2> Uvs() const { return mUvs; }
    std::span<const Color> Colors() const { return mColors; }
    std::span<const std::uint16_t> Triangles() const { return mIndices; }
    /// Grows on every change.
    std::uint64_t Version() const { return mVersion; }

  private:
    std::vector<Vec3> mVertices;
    std::vector<Vec2> mUvs;
    std::vector<Color> mColors;
    std::vector<std::uint16_t> mIndices;
    std::uint64_t mVersion = 0;
};
} // namespace loopway::engine
