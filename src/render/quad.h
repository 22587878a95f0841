#pragma once
// Fills a mesh with one rectangle of the level plane, in the convention the level's quads share:
// plane point p sits at mesh position p / 2 with texture coordinate (p + 1) / 2, so a quad scaled by
// 2 covers the plane square [-1, 1]² and its texture maps onto that square.

#include "engine/render/mesh.h"
#include "geometry/bounding_box.h"

#include <array>
#include <cstdint>

namespace loopway
{
class Quad
{
  public:
    /// Two triangles over the four corners (top-left, bottom-left, bottom-right, top-right).
    static constexpr std::array<std::uint16_t, 6> mIndices = {0, 1, 2, 0, 2, 3};

    /// Replaces the mesh with the rectangle bounds (plane coordinates). Reuses the mesh's storage, so
    /// a warmed-up mesh is refilled without allocating.
    static void UpdateMeshWithBounds(engine::Mesh& mesh, const BoundingBox& bounds);
};
} // namespace loopway
