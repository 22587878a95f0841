#pragma once
// TrailRenderer: a ribbon through the recent world positions of its object, thinning and fading
// from the newest point to the oldest. Points are sampled when it draws (the interpolated position),
// stamped with game time, and dropped after Settings().Lifetime seconds. A disabled trail samples
// nothing; Clear() forgets every point.

#include "engine/render/renderer.h"

#include <vector>

namespace loopway::engine
{
struct TrailSettings
{
    /// Seconds a point stays.
    float Lifetime = 0.25f;
    float StartWidth = 0.1f; // at the newest point
    float EndWidth = 0;      // at the oldest
    float StartAlpha = 0.6f;
    float EndAlpha = 0;
    /// A new point only once the object moved this far from the last one.
    float MinVertexDistance = 0.02f;
    /// Fixed number of points kept (the oldest go first).
    int MaxPoints = 48;
};

class TrailRenderer : public Cloneable<TrailRenderer, Renderer>
{
  public:
    explicit TrailRenderer(const TrailSettings& settings = {});
    /// A clone gets the settings and no points.
    TrailRenderer(const TrailRenderer& other);

    const TrailSettings& Settings() const { return mSettings; }
    void SetSettings(const TrailSettings& settings);
    /// Forgets every point.
    void Clear()
    {
        mCount = 0;
        mHead = 0;
    }
    int PointCount() const { return mCount; }
    /// Point i, 0 the newest, in world space.
    Vec2 PointAt(int index) const;

    /// Samples the object's world position at game time now (Draw does this).
    void Sample(Vec2 worldPosition, double now);
    void Draw(Renderer2D& renderer, const Affine2D& world) override;

  private:
    struct Point
    {
        Vec2 Position;
        double Time = 0;
    };
    const Point& At(int index) const;
    void DropOld(double now);

    TrailSettings mSettings;
    std::vector<Point> mPoints; // ring; mHead is the newest
    int mHead = 0;
    int mCount = 0;
};
} // namespace loopway::engine
