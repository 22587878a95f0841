#pragma once
// Small value types shared by the engine and the game: vectors, colours and the 2D affine transform
// that scene objects compose. The game plane is 2D; Vec3 exists because positions carry a z for
// draw order.

#include <cmath>

namespace loopway::engine
{
constexpr float PI = 3.14159265358979f;
constexpr float DEG_TO_RAD = 0.017453292f;
constexpr float RAD_TO_DEG = 57.29578f;

struct Vec2
{
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2 operator*(Vec2 o) const { return {x * o.x, y * o.y}; } // component-wise
    Vec2& operator+=(Vec2 o) { return *this = *this + o; }
    Vec2& operator-=(Vec2 o) { return *this = *this - o; }
    Vec2& operator*=(float s) { return *this = *this * s; }
    constexpr bool operator==(const Vec2&) const = default;
    float Length() const { return std::sqrt(x * x + y * y); }
    constexpr float LengthSquared() const { return x * x + y * y; }
    Vec2 Normalized() const
    {
        float l = Length();
        return l > 0 ? Vec2{x / l, y / l} : Vec2{};
    }
};
constexpr Vec2 operator*(float s, Vec2 v)
{
    return v * s;
}
constexpr float Dot(Vec2 a, Vec2 b)
{
    return a.x * b.x + a.y * b.y;
}
constexpr float Cross(Vec2 a, Vec2 b)
{
    return a.x * b.y - a.y * b.x;
}
constexpr Vec2 Perp(Vec2 v)
{
    return {-v.y, v.x};
}
inline Vec2 Lerp(Vec2 a, Vec2 b, float t)
{
    return a + (b - a) * t;
}
constexpr Vec2 Min(Vec2 a, Vec2 b)
{
    return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y};
}
constexpr Vec2 Max(Vec2 a, Vec2 b)
{
    return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y};
}

struct Vec3
{
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    constexpr Vec3(Vec2 v, float z_ = 0) : x(v.x), y(v.y), z(z_) {}
    constexpr Vec2 XY() const { return {x, y}; }
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr bool operator==(const Vec3&) const = default;
};

/// Linear RGBA, each channel 0..1.
struct Color
{
    float r = 0, g = 0, b = 0, a = 0;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;
    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
};
inline Color Lerp(Color a, Color b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
constexpr Color operator*(Color a, Color b)
{
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

/// 2D affine transform: p' = (m00 m01; m10 m11) p + (tx, ty).
struct Affine2D
{
    float m00 = 1, m01 = 0, m10 = 0, m11 = 1, tx = 0, ty = 0;

    /// Scale, then rotate (degrees, counter-clockwise), then translate.
    static Affine2D FromTRS(Vec2 translation, float rotationDegrees, Vec2 scale)
    {
        float rad = rotationDegrees * DEG_TO_RAD;
        float c = std::cos(rad), s = std::sin(rad);
        return {c * scale.x, -s * scale.y, s * scale.x, c * scale.y, translation.x, translation.y};
    }
    constexpr Vec2 Apply(Vec2 p) const { return {m00 * p.x + m01 * p.y + tx, m10 * p.x + m11 * p.y + ty}; }
    constexpr Vec2 ApplyVector(Vec2 v) const { return {m00 * v.x + m01 * v.y, m10 * v.x + m11 * v.y}; }
    /// this * other: apply other first, then this.
    constexpr Affine2D operator*(const Affine2D& o) const
    {
        return {m00 * o.m00 + m01 * o.m10, m00 * o.m01 + m01 * o.m11,    m10 * o.m00 + m11 * o.m10,
                m10 * o.m01 + m11 * o.m11, m00 * o.tx + m01 * o.ty + tx, m10 * o.tx + m11 * o.ty + ty};
    }
    constexpr float Determinant() const { return m00 * m11 - m01 * m10; }
    Affine2D Inverse() const
    {
        float d = Determinant();
        if (d == 0)
            return {};
        float i = 1.0f / d;
        Affine2D r{m11 * i, -m01 * i, -m10 * i, m00 * i, 0, 0};
        r.tx = -(r.m00 * tx + r.m01 * ty);
        r.ty = -(r.m10 * tx + r.m11 * ty);
        return r;
    }
};
} // namespace loopway::engine
