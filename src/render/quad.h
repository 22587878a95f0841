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

    /// Sides of the polygon UpdateMeshWithDisc draws around a disc.
    static constexpr int DISC_SIDES = 32;
    /// Replaces the mesh with a polygon (a fan of DISC_SIDES triangles round the centre) that holds the
    /// disc of that radius round the plane's origin; a radius of 1 or more gets the whole square. Far
    /// fewer pixels than the square where the drawing is a disc with nothing around it.
    static void UpdateMeshWithDisc(engine::Mesh& mesh, float radius);
    /// Replaces the mesh with the band between the polygon UpdateMeshWithCore makes for innerRadius
    /// and the one UpdateMeshWithDisc makes for outerRadius (the same vertices on both rims, so the
    /// two meshes meet without a gap or an overlap). An inner radius of 0 or less, or one not inside
    /// the outer, gives UpdateMeshWithDisc(outerRadius).
    static void UpdateMeshWithRing(engine::Mesh& mesh, float innerRadius, float outerRadius);
    /// Replaces the mesh with the polygon inscribed in the disc of that radius (a fan round the
    /// centre, vertex 0 the centre): every point of it lies inside the disc. No vertex colours.
    static void UpdateMeshWithCore(engine::Mesh& mesh, float radius);
};
} // namespace loopway
