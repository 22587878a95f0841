/*
 * Draws the costume pieces that go on the figure's head, torso and limbs, as vector sprites built
 * from code. Most pieces follow one path: a helper makes an empty sprite, shape helpers return
 * outlines as point lists, and fills and strokes are added from back to front before the sprite is
 * returned. That order matters, because a later shape covers an earlier one and several details
 * depend on the overlap. Coordinates are in the local frame of the body part, with +x towards the
 * front and +y up. The functions share only constants, so they can be called in any order.
 */
#include "content/skins/skin_art.h"

#include "content/runner/runner_rig.h"

#include <cmath>
#include <memory>
#include <vector>

namespace loopway::skin_art
{
namespace
{
using engine::PI;
using engine::StrokeStyle;
using engine::Vec2;
using engine::VectorSprite;
using Points = std::vector<Vec2>;

// Centre of the head circle in the head's own frame. The circle's lowest point sits 0.01 above the
// local origin, so pieces with negative y, such as the beard, hang below the head.
constexpr Vec2 HEAD{0, runner::HEAD_RADIUS + 0.01f};
constexpr float R = runner::HEAD_RADIUS;
constexpr Color DARK{0.1f, 0.1f, 0.13f, 1};
constexpr Color WHITE{1, 1, 1, 1};
constexpr Color GOLD{1.0f, 0.8f, 0.2f, 1};
constexpr Color BONE{0.95f, 0.93f, 0.86f, 1};

std::shared_ptr<VectorSprite> New()
{
    return std::make_shared<VectorSprite>();
}

// Sets only the width; the other stroke settings keep the defaults of StrokeStyle.
StrokeStyle Line(float width)
{
    StrokeStyle s;
    s.Width = width;
    return s;
}

// Turns p about the origin, counter-clockwise for positive degrees. A negative angle therefore
// tips an upright vector towards the front.
Vec2 Rotate(Vec2 p, float degrees)
{
    float a = degrees * engine::DEG_TO_RAD;
    return {p.x * std::cos(a) - p.y * std::sin(a), p.x * std::sin(a) + p.y * std::cos(a)};
}

// Gives n points and doesn't repeat the first one at the end, so a stroke needs its closed flag
// set to join up. The tilt in degrees turns the ellipse about its own centre c, not about the
// frame's origin.
Points Ellipse(Vec2 c, float rx, float ry, int n = 32, float degrees = 0)
{
    Points p;
    for (int i = 0; i < n; ++i)
    {
        float t = float(i) * 2 * PI / float(n);
        p.push_back(c + Rotate({std::cos(t) * rx, std::sin(t) * ry}, degrees));
    }
    return p;
}

// Includes both end angles, so it gives n + 1 points. The result is open: filling it closes the
// shape with a straight chord, while more points can be appended to continue the outline, as the
// hair pieces do.
Points Arc(Vec2 c, float r, float fromDeg, float toDeg, int n = 12)
{
    Points p;
    for (int i = 0; i <= n; ++i)
    {
        float t = (fromDeg + (toDeg - fromDeg) * float(i) / float(n)) * engine::DEG_TO_RAD;
        p.push_back(c + Vec2{std::cos(t) * r, std::sin(t) * r});
    }
    return p;
}

// Ten corners 36 degrees apart alternate between the outer and inner radius, starting with an
// outer one. At the default 90 degrees the first tip points straight up.
Points Star(Vec2 c, float outer, float inner, float degrees = 90)
{
    Points p;
    for (int i = 0; i < 10; ++i)
    {
        float r = i % 2 ? inner : outer;
        float t = (degrees + float(i) * 36) * engine::DEG_TO_RAD;
        p.push_back(c + Vec2{std::cos(t) * r, std::sin(t) * r});
    }
    return p;
}

// Sutherland–Hodgman against one half-plane: keeps the side where dot(p, n) >= d.
Points ClipHalf(const Points& poly, Vec2 n, float d)
{
    Points out;
    for (std::size_t i = 0; i < poly.size(); ++i)
    {
        // The modulo pairs the last corner with the first, so the closing edge is clipped too. An
        // empty input skips the loop and gives an empty result.
        Vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
        float da = a.x * n.x + a.y * n.y - d, db = b.x * n.x + b.y * n.y - d;
        if (da >= 0)
            out.push_back(a);
        // The edge crosses the border, so the crossing point is added. One distance is at least
        // zero and the other is below it, so the divisor can't be zero. With da = 0.03 and db =
        // -0.01 the fraction is 0.03 / 0.04 = 0.75 of the way from a to b.
        if ((da >= 0) != (db >= 0))
            out.push_back(a + (b - a) * (da / (da - db)));
    }
    return out;
}

/// The part of the head circle (slightly enlarged so it hides the edge) inside a box.
Points HeadSection(Vec2 min, Vec2 max, float grow = 0.006f)
{
    Points p = Ellipse(HEAD, R + grow, R + grow, 40);
    p = ClipHalf(p, {1, 0}, min.x);
    // ClipHalf keeps the side at or above d, so an upper limit is written with both the normal and
    // the limit negated: -x >= -max.x means x <= max.x. Callers pass -1 or 1 for a side they want
    // left uncut.
    p = ClipHalf(p, {-1, 0}, -max.x);
    p = ClipHalf(p, {0, 1}, min.y);
    return ClipHalf(p, {0, -1}, -max.y);
}

/// A ribbon end flying back from `from`, waving, `length` long.
Points Ribbon(Vec2 from, float length, float droop, float width)
{
    // The two edges are collected separately because the outline has to run out along the top and
    // come back along the bottom.
    Points top, bottom;
    for (int i = 0; i <= 8; ++i)
    {
        float t = float(i) / 8;
        // One full wave that is zero at both ends, so the ribbon starts exactly at its knot. The
        // droop grows with t squared, which keeps the start nearly level, and the width shrinks to
        // 45 percent at the tip.
        float wave = std::sin(t * PI * 2) * 0.015f;
        Vec2 c = from + Vec2{-length * t, -droop * t * t + wave};
        float w = width * (1 - 0.55f * t);
        top.push_back(c + Vec2{0, w * 0.5f});
        bottom.push_back(c - Vec2{0, w * 0.5f});
    }
    // The bottom edge is appended in reverse. In forward order the outline would jump from the tip
    // back to the knot and cross itself.
    Points p = top;
    for (auto it = bottom.rbegin(); it != bottom.rend(); ++it)
        p.push_back(*it);
    return p;
}

} // namespace

// --- On the head ---------------------------------------------------------------------------------

VectorSpritePtr NinjaEyeSlit(Color skin)
{
    auto s = New();
    // A skin-coloured window that reaches from just behind the middle of the face to its front
    // edge. The eyes sit at about half its height, so moving one means moving the other.
    s->FillPolygon(HeadSection({-0.01f, 0.105f}, {1, 0.158f}), skin);
    s->FillCircle({0.062f, 0.131f}, 0.014f, DARK);
    s->FillCircle({0.096f, 0.131f}, 0.011f, DARK);
    // A frown of the brow makes it read as a ninja's stare.
    s->StrokePolyline({{0.04f, 0.158f}, {0.105f, 0.146f}}, false, Line(0.012f), DARK);
    return s;
}

VectorSpritePtr Headband(Color band, bool tails)
{
    auto s = New();
    // The band starts at 0.162, just above the 0.158 where the eye slit ends, so the two can be
    // worn together without overlapping.
    s->FillPolygon(HeadSection({-1, 0.162f}, {1, 0.192f}), band);
    Vec2 knot{-R - 0.004f, 0.176f};
    if (tails)
    {
        // The tails go in before the knot so that its disc hides their blunt starts. The second is
        // shorter but droops twice as far, which spreads the two apart.
        s->FillPolygon(Ribbon(knot, 0.2f, 0.05f, 0.034f), band);
        s->FillPolygon(Ribbon(knot + Vec2{0, -0.01f}, 0.15f, 0.1f, 0.028f), band);
    }
    s->FillCircle(knot, 0.02f, band);
    return s;
}

VectorSpritePtr EyeMask(Color band)
{
    auto s = New();
    s->FillPolygon(HeadSection({-1, 0.108f}, {1, 0.158f}), band);
    // The knot is centred on the band's height, halfway between 0.108 and 0.158, and sits just
    // outside the back of the head.
    Vec2 knot{-R - 0.004f, 0.133f};
    s->FillPolygon(Ribbon(knot, 0.22f, 0.06f, 0.036f), band);
    s->FillPolygon(Ribbon(knot + Vec2{0, -0.01f}, 0.17f, 0.12f, 0.03f), band);
    s->FillCircle(knot, 0.021f, band);
    s->FillPolygon(Ellipse({0.068f, 0.133f}, 0.017f, 0.013f, 16), WHITE);
    s->FillCircle({0.074f, 0.133f}, 0.007f, DARK);
    return s;
}

VectorSpritePtr Crown(Color gold, Color jewel)
{
    auto s = New();
    const float base = HEAD.y + R * 0.62f, band = 0.04f, top = base + 0.13f;
    // The outline goes along the bottom and up the front side; the loop then runs from front to
    // back so that the points continue in the same direction.
    Points p = {{-0.09f, base}, {0.09f, base}, {0.1f, base + band}, {0.1f, top}};
    // Five points along the top edge, valleys between them.
    for (int i = 4; i >= 0; --i)
    {
        // Tips are 0.05 apart and each valley lies 0.025 in front of the tip that follows it. For
        // i = 3 the tip is at x = 0.05 and its valley at 0.075, midway to the previous tip at 0.1.
        // Odd tips are 0.025 lower.
        float x = -0.1f + 0.2f * float(i) / 4;
        if (i < 4)
            p.push_back({x + 0.025f, base + band + 0.02f});
        p.push_back({x, i % 2 ? top - 0.025f : top});
    }
    s->FillPolygon(p, gold);
    // Repeats the tip positions of the loop above to put a ball on each, so a change to the
    // spacing or heights has to be made in both places.
    for (int i = 0; i < 5; ++i)
        s->FillCircle({-0.1f + 0.05f * float(i), (i % 2 ? top - 0.025f : top) + 0.008f}, 0.012f, gold);
    s->FillRoundedRect({-0.09f, base}, {0.09f, base + band}, 0.01f, gold * Color{0.85f, 0.8f, 0.7f, 1});
    s->FillCircle({0, base + band * 0.5f}, 0.014f, jewel);
    s->FillCircle({-0.055f, base + band * 0.5f}, 0.01f, Color{0.2f, 0.5f, 0.95f, 1});
    s->FillCircle({0.055f, base + band * 0.5f}, 0.01f, Color{0.2f, 0.75f, 0.35f, 1});
    return s;
}

VectorSpritePtr Halo(float height)
{
    auto s = New();
    Vec2 c{0, HEAD.y + R + height};
    // The same ellipse is stroked twice: a wide, faint line for the glow, then a narrow opaque one
    // over it. The height argument is the gap between the top of the head and the ring's centre.
    s->StrokePolyline(Ellipse(c, 0.1f, 0.03f, 32), true, Line(0.04f), GOLD.WithAlpha(0.25f));
    s->StrokePolyline(Ellipse(c, 0.1f, 0.03f, 32), true, Line(0.02f), Color{1.0f, 0.9f, 0.4f, 1});
    return s;
}

VectorSpritePtr Horns(Color color)
{
    auto s = New();
    auto horn = [&](Vec2 root, float lean)
    {
        // The front edge climbs to the tip and the back edge returns from it. At t = 1 the width
        // term is gone, leaving the single point (lean, 0.09), so the way back starts at 5 to
        // avoid adding the tip twice. Because lean is scaled by t squared, the horn leaves the
        // head upright and bends outwards towards its end.
        Points p = {root + Vec2{-0.025f, 0}, root + Vec2{0.025f, 0}};
        for (int i = 1; i <= 6; ++i)
        {
            float t = float(i) / 6;
            p.push_back(root + Vec2{0.025f * (1 - t) + lean * t * t, 0.09f * t});
        }
        for (int i = 5; i >= 1; --i)
        {
            float t = float(i) / 6;
            p.push_back(root + Vec2{-0.025f * (1 - t) + lean * t * t, 0.09f * t});
        }
        s->FillPolygon(p, color);
    };
    horn({-0.045f, HEAD.y + R * 0.86f}, -0.045f);
    horn({0.05f, HEAD.y + R * 0.84f}, 0.045f);
    return s;
}

VectorSpritePtr UnicornHorn()
{
    auto s = New();
    Vec2 base{0.06f, HEAD.y + R * 0.8f};
    // Turning by -28 degrees tips the horn forward, moving its point by about (0.094, 0.177) from
    // the base. The half-width vector is turned by the same angle to stay square to the horn.
    Vec2 tip = base + Rotate({0, 0.2f}, -28);
    Vec2 side = Rotate({0.026f, 0}, -28);
    s->FillPolygon({base - side, base + side, tip}, Color{1.0f, 0.88f, 0.45f, 1});
    // Spiral grooves across the horn.
    for (int i = 1; i <= 4; ++i)
    {
        float t = float(i) / 5;
        Vec2 c = base + (tip - base) * t;
        // The horn narrows linearly, so the groove's half-width is scaled by the same 1 - t to end
        // at its edges: at t = 0.2 it is 80 percent of the base. Raising one end by 6 percent of
        // the horn's length gives the slant.
        Vec2 w = side * (1 - t);
        s->StrokePolyline({c - w, c + w + (tip - base) * 0.06f}, false, Line(0.008f),
                          Color{0.9f, 0.6f, 0.2f, 1});
    }
    return s;
}

VectorSpritePtr RainbowMane()
{
    auto s = New();
    const Color bands[] = {{0.95f, 0.3f, 0.35f, 1}, {1.0f, 0.65f, 0.2f, 1}, {1.0f, 0.9f, 0.3f, 1},
                           {0.35f, 0.8f, 0.45f, 1}, {0.3f, 0.6f, 0.95f, 1}, {0.65f, 0.4f, 0.9f, 1}};
    for (int i = 0; i < 6; ++i)
    {
        // The six locks start at 95, 117, 139, 161, 183 and 205 degrees. Their roots lie at 0.9 R,
        // inside the head's edge, so that no gap shows there, and each lock partly covers the one
        // before.
        float a = 95 + float(i) * 22; // from the crown round the back of the head
        Vec2 from =
            HEAD + Vec2{std::cos(a * engine::DEG_TO_RAD), std::sin(a * engine::DEG_TO_RAD)} * (R * 0.9f);
        Points p;
        for (int k = 0; k <= 6; ++k)
        {
            float t = float(k) / 6;
            p.push_back(from + Vec2{-0.05f * t - 0.02f * std::sin(t * PI), -0.07f * t * t});
        }
        s->StrokePolyline(p, false, Line(0.03f), bands[i]);
    }
    return s;
}

VectorSpritePtr CowboyHat()
{
    auto s = New();
    const Color felt{0.55f, 0.35f, 0.18f, 1}, dark{0.4f, 0.24f, 0.12f, 1};
    const float brim = HEAD.y + R * 0.55f;
    Points crown = {{-0.075f, brim},         {0.075f, brim},     {0.07f, brim + 0.11f},
                    {0.035f, brim + 0.125f}, {0, brim + 0.105f}, {-0.035f, brim + 0.125f},
                    {-0.07f, brim + 0.11f}};
    s->FillPolygon(crown, felt);
    s->FillPolygon({{-0.075f, brim + 0.012f},
                    {0.075f, brim + 0.012f},
                    {0.073f, brim + 0.036f},
                    {-0.073f, brim + 0.036f}},
                   dark);
    // The brim curls up at both ends.
    Points rim;
    // The fourth power keeps the brim flat in the middle and lifts it only near the ends. The
    // lower edge runs from back to front and the upper one returns, giving a thickness of 0.024 at
    // the centre. At the ends the lower edge is at brim + 0.023 and the upper at brim + 0.062.
    for (int i = 0; i <= 16; ++i)
    {
        float t = float(i) / 16 * 2 - 1;
        rim.push_back({t * 0.19f, brim + 0.035f * t * t * t * t - 0.012f});
    }
    for (int i = 16; i >= 0; --i)
    {
        float t = float(i) / 16 * 2 - 1;
        rim.push_back({t * 0.17f, brim + 0.05f * t * t * t * t + 0.012f});
    }
    // Filled last, so the brim covers the bottom of the crown.
    s->FillPolygon(rim, felt);
    return s;
}

VectorSpritePtr PirateHat()
{
    auto s = New();
    const float base = HEAD.y + R * 0.45f;
    Points hat;
    for (int i = 0; i <= 20; ++i)
    {
        float t = float(i) / 20 * 2 - 1; // -1 back .. 1 front
        hat.push_back({t * 0.18f, base + 0.03f * t * t});
    }
    for (int i = 20; i >= 0; --i)
    {
        float t = float(i) / 20 * 2 - 1;
        // The dome term is 1 in the middle and 0 at both ends, so the hat is 0.12 high at its
        // centre and thins to 0.02 at the tips.
        float dome = std::cos(t * PI * 0.5f);
        hat.push_back({t * 0.16f, base + 0.05f * t * t + 0.12f * dome});
    }
    s->FillPolygon(hat, DARK);
    s->StrokePolyline({{-0.17f, base + 0.035f}, {0, base + 0.012f}, {0.17f, base + 0.035f}}, false,
                      Line(0.012f), GOLD);
    Vec2 skull{0.01f, base + 0.08f};
    // The crossed bones come before the skull, whose disc hides the place where they meet.
    s->StrokePolyline({skull + Vec2{-0.035f, -0.03f}, skull + Vec2{0.035f, 0.01f}}, false, Line(0.012f),
                      WHITE);
    s->StrokePolyline({skull + Vec2{-0.035f, 0.01f}, skull + Vec2{0.035f, -0.03f}}, false, Line(0.012f),
                      WHITE);
    s->FillCircle(skull, 0.022f, WHITE);
    s->FillCircle(skull + Vec2{-0.008f, 0.002f}, 0.006f, DARK);
    s->FillCircle(skull + Vec2{0.008f, 0.002f}, 0.006f, DARK);
    return s;
}

VectorSpritePtr EyePatch()
{
    auto s = New();
    const Color strap{0.05f, 0.05f, 0.07f, 1};
    // The strap runs from the back of the head to the face, and the patch is filled over it.
    s->StrokePolyline({{-R, 0.17f}, {0.02f, 0.155f}, {0.1f, 0.15f}}, false, Line(0.012f), strap);
    s->FillPolygon(Ellipse({0.07f, 0.128f}, 0.03f, 0.026f, 20), strap);
    return s;
}

VectorSpritePtr FeatherCap(Color cap, Color feather)
{
    auto s = New();
    const float brim = HEAD.y + R * 0.35f;
    Points p = {{0.12f, brim - 0.005f}, {0.09f, brim + 0.07f},  {0.02f, brim + 0.12f}, {-0.07f, brim + 0.13f},
                {-0.25f, brim + 0.16f}, {-0.12f, brim + 0.06f}, {-0.115f, brim}};
    s->FillPolygon(p, cap);
    s->FillPolygon(
        {{0.125f, brim - 0.012f}, {0.125f, brim + 0.012f}, {-0.12f, brim + 0.02f}, {-0.12f, brim - 0.01f}},
        cap * Color{0.75f, 0.75f, 0.75f, 1});
    // The feather: a long curved quill sticking up and back from the band.
    Vec2 root{-0.06f, brim + 0.06f};
    Points vane;
    for (int i = 0; i <= 10; ++i)
    {
        float t = float(i) / 10;
        // Both sides of the feather follow one curved centre line and are pushed apart by 0.018
        // times a half sine. The width is therefore zero at the root and the tip, and 0.036
        // halfway.
        vane.push_back(root + Vec2{-0.1f * t, 0.2f * t - 0.05f * t * t} + Vec2{0.018f, 0} * std::sin(t * PI));
    }
    for (int i = 10; i >= 0; --i)
    {
        float t = float(i) / 10;
        vane.push_back(root + Vec2{-0.1f * t, 0.2f * t - 0.05f * t * t} - Vec2{0.018f, 0} * std::sin(t * PI));
    }
    s->FillPolygon(vane, feather);
    // The straight quill ends at (-0.1, 0.15) from the root, which is where the vane's curve
    // arrives at t = 1. Changing one end needs the same change in the other.
    s->StrokePolyline({root, root + Vec2{-0.1f, 0.15f}}, false, Line(0.006f),
                      feather * Color{0.6f, 0.5f, 0.5f, 1});
    return s;
}

VectorSpritePtr WizardHat(Color hat, Color stars)
{
    auto s = New();
    const float brim = HEAD.y + R * 0.5f;
    Points cone = {{-0.085f, brim},       {0.085f, brim},         {0.03f, brim + 0.2f},
                   {-0.03f, brim + 0.3f}, {-0.12f, brim + 0.33f}, {-0.04f, brim + 0.25f}};
    s->FillPolygon(cone, hat);
    s->FillPolygon(Ellipse({0, brim + 0.005f}, 0.16f, 0.028f, 28), hat * Color{0.8f, 0.8f, 0.8f, 1});
    s->FillPolygon(Star({0.015f, brim + 0.09f}, 0.03f, 0.013f), stars);
    s->FillPolygon(Star({-0.035f, brim + 0.2f}, 0.02f, 0.009f, 80), stars);
    // The moon is a filled arc partly covered by a smaller disc in the hat's colour, shifted 0.005
    // forward. The disc has to come second and match the hat, or the crescent is lost.
    s->FillPolygon(Arc({0.045f, brim + 0.045f}, 0.018f, -120, 160, 10), stars);
    s->FillCircle({0.05f, brim + 0.045f}, 0.014f, hat);
    return s;
}

VectorSpritePtr Beard()
{
    auto s = New();
    const Color hair{0.93f, 0.93f, 0.95f, 1};
    Points p = {{0.11f, 0.12f},   {0.105f, 0.06f}, {0.09f, -0.02f}, {0.06f, -0.13f},
                {0.035f, -0.07f}, {0.0f, -0.02f},  {-0.05f, 0.05f}, {-0.08f, 0.1f}};
    s->FillPolygon(p, hair);
    s->FillPolygon({{0.12f, 0.11f}, {0.06f, 0.095f}, {0.05f, 0.085f}, {0.12f, 0.09f}},
                   hair * Color{0.85f, 0.85f, 0.88f, 1});
    return s;
}

VectorSpritePtr ScreamMask()
{
    auto s = New();
    Points face = Ellipse(HEAD + Vec2{0.035f, -0.01f}, 0.08f, 0.125f, 32, -8);
    s->FillPolygon(face, {0.97f, 0.97f, 0.95f, 1});
    // The eyes are taller than wide and tilted in opposite directions, so their tops lean apart.
    s->FillPolygon(Ellipse({0.055f, 0.16f}, 0.016f, 0.03f, 16, 25), DARK);
    s->FillPolygon(Ellipse({0.1f, 0.158f}, 0.012f, 0.028f, 16, -20), DARK);
    s->FillPolygon(Ellipse({0.078f, 0.055f}, 0.018f, 0.045f, 20, -5), DARK);
    return s;
}

VectorSpritePtr LongHair(Color hair)
{
    auto s = New();
    // The arc covers the head from the forehead over the top to the back, slightly outside the
    // circle so that no edge of the head shows. The points after it go down the back, form uneven
    // ends and return inside the head, leaving the face free.
    Points p = Arc(HEAD, R + 0.015f, 20, 180, 16);
    p.push_back({-R - 0.03f, 0.0f});
    p.push_back({-R - 0.02f, -0.09f});
    p.push_back({-0.07f, -0.06f});
    p.push_back({-0.05f, -0.1f});
    p.push_back({-0.02f, 0.02f});
    p.push_back({0.0f, 0.12f});
    p.push_back({0.05f, 0.19f});
    s->FillPolygon(p, hair);
    return s;
}

VectorSpritePtr Bow(Color bow)
{
    auto s = New();
    Vec2 c{-0.02f, HEAD.y + R + 0.01f};
    // The two loops mirror each other about c and both start there; the darker knot is added last
    // to hide the join.
    s->FillPolygon({c, c + Vec2{-0.075f, 0.045f}, c + Vec2{-0.085f, -0.005f}, c + Vec2{-0.07f, -0.04f}}, bow);
    s->FillPolygon({c, c + Vec2{0.075f, 0.045f}, c + Vec2{0.085f, -0.005f}, c + Vec2{0.07f, -0.04f}}, bow);
    s->FillCircle(c, 0.02f, bow * Color{0.8f, 0.7f, 0.75f, 1});
    return s;
}

VectorSpritePtr Sunglasses(Color frame)
{
    auto s = New();
    const Color lens{0.12f, 0.1f, 0.16f, 1};
    s->StrokePolyline({{-0.06f, 0.15f}, {0.08f, 0.14f}}, false, Line(0.01f), frame);
    // The frames overlap slightly, which joins them without a separate bridge. The first lens ends
    // at x = 0.077 and the second frame begins at 0.079, so the later frame doesn't cover the
    // earlier lens. Moving the centres closer by more than 0.002 would.
    for (Vec2 c : {Vec2{0.06f, 0.13f}, Vec2{0.103f, 0.131f}})
    {
        s->FillPolygon(Ellipse(c, 0.024f, 0.02f, 20), frame);
        s->FillPolygon(Ellipse(c, 0.017f, 0.013f, 20), lens);
    }
    return s;
}

VectorSpritePtr DizzyStars()
{
    // Drawn round the part's own origin, which the skin places above the head, so spinning turns
    // the ring about its centre.
    auto s = New();
    const Color colours[] = {GOLD, {1.0f, 0.55f, 0.25f, 1}, {1.0f, 0.95f, 0.5f, 1}};
    for (int k = 0; k < 3; ++k)
    {
        // The stars are a third of a turn apart on the same flattened ellipse as the ring stroked
        // below, so both need the same radii, 0.13 and 0.04.
        float a = float(k) * 2 * PI / 3;
        s->FillPolygon(Star({std::cos(a) * 0.13f, std::sin(a) * 0.04f}, 0.05f, 0.021f), colours[k]);
    }
    s->StrokePolyline(Ellipse({0, 0}, 0.13f, 0.04f, 28), true, Line(0.008f), WHITE.WithAlpha(0.7f));
    return s;
}

VectorSpritePtr SpiralEye()
{
    auto s = New();
    Points p;
    Vec2 c{0.07f, 0.13f};
    for (int i = 0; i <= 30; ++i)
    {
        float t = float(i) / 30;
        // The angle makes two full turns while the radius grows from 0 to 0.028. With half the
        // line's width added, the spiral reaches 0.0315 and stays within the white disc of 0.032.
        float a = t * 4 * PI;
        p.push_back(c + Vec2{std::cos(a), std::sin(a)} * (0.028f * t));
    }
    s->FillCircle(c, 0.032f, WHITE);
    s->StrokePolyline(p, false, Line(0.007f), DARK);
    return s;
}

VectorSpritePtr PropellerBeanie()
{
    auto s = New();
    const Color red{0.9f, 0.25f, 0.25f, 1}, yellow{1.0f, 0.82f, 0.2f, 1}, blue{0.25f, 0.5f, 0.95f, 1};
    Points cap = Arc(HEAD, R + 0.012f, 18, 162, 16);
    // The three panels are made by overpainting: the whole cap in red, then everything from x =
    // -0.03 forward in yellow, then everything from 0.035 forward in blue. Changing the order
    // would hide panels.
    s->FillPolygon(cap, red);
    s->FillPolygon(ClipHalf(cap, {1, 0}, -0.03f), yellow);
    s->FillPolygon(ClipHalf(cap, {1, 0}, 0.035f), blue);
    s->FillRoundedRect({-0.105f, HEAD.y + 0.025f}, {0.105f, HEAD.y + 0.045f}, 0.008f, blue);
    const float top = HEAD.y + R + 0.012f;
    s->StrokePolyline({{0, top}, {0, top + 0.05f}}, false, Line(0.012f), DARK);
    s->FillPolygon(Ellipse({-0.045f, top + 0.055f}, 0.045f, 0.012f, 16, 8), red);
    s->FillPolygon(Ellipse({0.045f, top + 0.055f}, 0.045f, 0.012f, 16, -8), blue);
    s->FillCircle({0, top + 0.055f}, 0.012f, yellow);
    return s;
}

VectorSpritePtr SpaceHelmet()
{
    auto s = New();
    const float r = R + 0.06f;
    Vec2 c = HEAD + Vec2{0.005f, 0.0f};
    // The low alpha lets whatever is drawn beneath the glass show through. The outline is stroked
    // after the glass and visor so it stays crisp over their edges, and the collar covers the
    // helmet's lower part last.
    s->FillCircle(c, r, {0.75f, 0.9f, 1.0f, 0.28f});
    s->FillPolygon(ClipHalf(Ellipse(c + Vec2{0.04f, 0.01f}, 0.09f, 0.085f, 28), {1, 0}, 0.035f),
                   {1.0f, 0.72f, 0.25f, 0.85f});
    s->StrokeCircle(c, r, Line(0.018f), {0.93f, 0.94f, 0.97f, 1});
    s->StrokePolyline(Arc(c, r - 0.03f, 105, 160, 8), false, Line(0.014f), WHITE.WithAlpha(0.85f));
    s->FillRoundedRect({-0.1f, -0.03f}, {0.1f, 0.02f}, 0.02f, {0.88f, 0.89f, 0.93f, 1});
    s->FillRoundedRect({-0.1f, -0.03f}, {0.1f, -0.015f}, 0.006f, {0.95f, 0.45f, 0.2f, 1});
    return s;
}

VectorSpritePtr Skull()
{
    auto s = New();
    // The disc is 0.008 smaller than the head and raised by the same amount, so its top still
    // meets the top of the head circle.
    s->FillCircle(HEAD + Vec2{0, 0.008f}, R - 0.008f, BONE);
    s->FillRoundedRect({0.0f, 0.0f}, {0.095f, 0.06f}, 0.02f, BONE);
    s->FillPolygon(Ellipse({0.055f, 0.125f}, 0.026f, 0.03f, 18), DARK);
    s->FillPolygon({{0.085f, 0.09f}, {0.1f, 0.065f}, {0.08f, 0.068f}}, DARK);
    for (int i = 0; i < 4; ++i)
    {
        float x = 0.02f + 0.02f * float(i);
        s->StrokePolyline({{x, 0.01f}, {x, 0.04f}}, false, Line(0.007f), DARK);
    }
    s->StrokePolyline({{0.01f, 0.025f}, {0.095f, 0.025f}}, false, Line(0.006f), DARK);
    return s;
}

VectorSpritePtr CombedHair(Color hair)
{
    auto s = New();
    // Starts at the front, passes over the head and ends 10 degrees below the level of its centre
    // at the back. The added points return through the head to form the hairline and finish in
    // front of it.
    Points p = Arc(HEAD, R + 0.014f, 25, 190, 18);
    p.push_back({-R - 0.005f, HEAD.y - 0.01f});
    p.push_back({-0.05f, HEAD.y + 0.05f});
    p.push_back({0.04f, HEAD.y + 0.065f});
    p.push_back({0.135f, HEAD.y + 0.06f}); // the swept-over front
    s->FillPolygon(p, hair);
    s->StrokePolyline({{-0.06f, HEAD.y + 0.085f}, {0.02f, HEAD.y + 0.1f}, {0.1f, HEAD.y + 0.075f}}, false,
                      Line(0.008f), hair * Color{0.8f, 0.7f, 0.55f, 1});
    return s;
}

VectorSpritePtr Antennae(Color color)
{
    auto s = New();
    const float top = HEAD.y + R * 0.8f;
    for (float side : {-1.0f, 1.0f})
    {
        Vec2 root{0.035f * side, top};
        Points p;
        for (int i = 0; i <= 10; ++i)
        {
            float t = float(i) / 10;
            // The wobble makes one and a half waves and is zero again at t = 1, so the bulb lands
            // at exactly 0.05 outwards and 0.11 up from the root. Only the outward lean is
            // mirrored; the wobble has the same direction on both sides.
            p.push_back(root + Vec2{side * 0.05f * t + 0.012f * std::sin(t * 3 * PI), 0.11f * t});
        }
        s->StrokePolyline(p, false, Line(0.013f), color);
        s->FillCircle(p.back(), 0.024f, color);
        s->FillCircle(p.back() + Vec2{-0.006f, 0.007f}, 0.008f, WHITE.WithAlpha(0.7f));
    }
    return s;
}

VectorSpritePtr AlienEye()
{
    auto s = New();
    s->FillPolygon(Ellipse({0.055f, 0.13f}, 0.042f, 0.036f, 24), WHITE);
    s->FillCircle({0.07f, 0.128f}, 0.02f, DARK);
    s->FillCircle({0.064f, 0.136f}, 0.006f, WHITE);
    return s;
}

VectorSpritePtr Goatee(Color color)
{
    auto s = New();
    s->FillPolygon({{0.06f, 0.035f}, {0.1f, 0.05f}, {0.095f, 0.0f}, {0.08f, -0.05f}}, color);
    return s;
}

// --- On the body ---------------------------------------------------------------------------------

VectorSpritePtr Wings(Color feather, Color outline)
{
    auto s = New();
    const Vec2 root{-0.02f, runner::TORSO_LENGTH - 0.05f};
    auto wing = [&](Vec2 offset, float scale, Color fill)
    {
        // The scale is applied to the shape but not to the offset, so the smaller wing shrinks
        // about its own root and stays attached where it is placed.
        Vec2 o = root + offset;
        // The leading edge arches up and back to the tip; the trailing edge is four feather ends.
        Points p = {o};
        for (int i = 1; i <= 8; ++i)
        {
            float t = float(i) / 8;
            p.push_back(o + Vec2{-0.26f * t, 0.2f * std::sin(t * PI * 0.6f) + 0.04f * t} * scale);
        }
        const Vec2 tips[] = {{-0.27f, 0.1f}, {-0.22f, 0.02f}, {-0.16f, -0.04f}, {-0.09f, -0.07f}};
        for (Vec2 tip : tips)
        {
            // Each feather adds a notch in front of and above its tip, then the tip itself, which
            // gives the trailing edge its steps. The tips are listed from the outermost inwards to
            // continue the outline from the leading edge.
            p.push_back(o + (tip + Vec2{0.025f, 0.045f}) * scale);
            p.push_back(o + tip * scale);
        }
        p.push_back(o + Vec2{-0.02f, -0.03f} * scale);
        s->FillPolygon(p, fill);
        s->StrokePolyline(p, true, Line(0.01f), outline);
    };
    // The far wing has to be drawn first so that the near one overlaps it.
    wing({0.03f, 0.03f}, 0.85f, feather * Color{0.86f, 0.88f, 0.94f, 1}); // far wing, a little darker
    wing({0, 0}, 1.0f, feather);
    return s;
}

VectorSpritePtr DevilTail(Color color)
{
    auto s = New();
    Points p;
    for (int i = 0; i <= 14; ++i)
    {
        float t = float(i) / 14;
        // The sine passes its peak and turns negative before the end, so the tail first rises and
        // then dips to about (-0.3, -0.12). The pointed tip is placed from the last point and
        // follows if the curve changes.
        p.push_back({-0.3f * t, -0.05f * t + 0.09f * std::sin(t * PI * 1.3f)});
    }
    s->StrokePolyline(p, false, Line(0.022f), color);
    Vec2 end = p.back();
    s->FillPolygon({end + Vec2{0.01f, 0.04f}, end + Vec2{-0.065f, 0.03f}, end + Vec2{0.01f, -0.03f}}, color);
    return s;
}

VectorSpritePtr Neckerchief(Color color)
{
    auto s = New();
    const float y = runner::TORSO_LENGTH;
    s->FillPolygon({{-0.04f, y - 0.005f}, {0.06f, y + 0.005f}, {0.05f, y - 0.09f}}, color);
    s->FillCircle({0.0f, y}, 0.02f, color * Color{0.8f, 0.8f, 0.8f, 1});
    for (Vec2 d : {Vec2{0.025f, y - 0.03f}, Vec2{0.04f, y - 0.06f}, Vec2{0.015f, y - 0.005f}})
        s->FillCircle(d, 0.006f, WHITE);
    return s;
}

VectorSpritePtr Quiver()
{
    auto s = New();
    const Color leather{0.5f, 0.3f, 0.15f, 1}, fletch{0.95f, 0.92f, 0.85f, 1};
    const float tilt = 25;
    Vec2 c{-0.07f, 0.17f};
    // Maps upright quiver coordinates to the tilted position on the back, so the parts below can
    // be laid out as if the quiver stood straight. The upper end leans backwards.
    auto at = [&](Vec2 p) { return c + Rotate(p, tilt); };
    // The arrows come before the leather, which hides their lower shafts. The case ends at 0.12
    // while the feathers begin at 0.14, so these stay in view.
    for (float x : {-0.02f, 0.0f, 0.02f})
    {
        s->StrokePolyline({at({x, 0.0f}), at({x, 0.17f})}, false, Line(0.008f), {0.6f, 0.45f, 0.3f, 1});
        s->FillPolygon({at({x, 0.14f}), at({x - 0.018f, 0.19f}), at({x, 0.18f}), at({x + 0.018f, 0.19f})},
                       x == 0 ? Color{0.85f, 0.2f, 0.2f, 1} : fletch);
    }
    s->FillPolygon({at({-0.04f, -0.11f}), at({0.04f, -0.11f}), at({0.045f, 0.12f}), at({-0.045f, 0.12f})},
                   leather);
    s->StrokePolyline({at({-0.045f, 0.1f}), at({0.045f, 0.1f})}, false, Line(0.012f),
                      leather * Color{0.7f, 0.7f, 0.7f, 1});
    return s;
}

VectorSpritePtr Shell()
{
    auto s = New();
    const Color shell{0.45f, 0.32f, 0.15f, 1}, rim{0.85f, 0.7f, 0.35f, 1}, plate{0.6f, 0.45f, 0.2f, 1};
    Vec2 c{-0.04f, 0.16f};
    // Keeps only the part with x <= -0.01, which leaves the shell flat towards the chest. The
    // inner part is cut slightly further forward, so the rim shows round the curved back but not
    // along the straight front.
    Points dome = ClipHalf(Ellipse(c, 0.14f, 0.19f, 36), {-1, 0}, 0.01f);
    s->FillPolygon(dome, rim);
    Points inner = ClipHalf(Ellipse(c, 0.12f, 0.17f, 36), {-1, 0}, 0.005f);
    s->FillPolygon(inner, shell);
    for (Vec2 p : {Vec2{-0.085f, 0.22f}, Vec2{-0.085f, 0.1f}, Vec2{-0.135f, 0.16f}, Vec2{-0.04f, 0.28f},
                   Vec2{-0.04f, 0.04f}})
    {
        Points hex;
        for (int i = 0; i < 6; ++i)
        {
            float a = float(i) * PI / 3;
            hex.push_back(p + Vec2{std::cos(a) * 0.03f, std::sin(a) * 0.03f});
        }
        // A plate that reaches past x = 0 is trimmed there, and one left with fewer than three
        // corners is skipped because it has no area. The foremost centres are at -0.04 with a
        // radius of 0.03, so they stay whole.
        hex = ClipHalf(hex, {-1, 0}, 0.0f);
        if (hex.size() >= 3)
            s->FillPolygon(hex, plate);
    }
    return s;
}

VectorSpritePtr Backpack()
{
    auto s = New();
    s->FillRoundedRect({-0.16f, 0.06f}, {-0.025f, 0.29f}, 0.03f, {0.85f, 0.86f, 0.9f, 1});
    s->FillRoundedRect({-0.145f, 0.2f}, {-0.08f, 0.26f}, 0.012f, {0.3f, 0.55f, 0.9f, 1});
    s->FillRoundedRect({-0.145f, 0.09f}, {-0.04f, 0.115f}, 0.008f, {0.95f, 0.45f, 0.2f, 1});
    s->FillCircle({-0.055f, 0.23f}, 0.012f, {0.3f, 0.85f, 0.4f, 1});
    return s;
}

VectorSpritePtr Ribs()
{
    auto s = New();
    s->StrokePolyline({{0, 0.02f}, {0, runner::TORSO_LENGTH - 0.02f}}, false, Line(0.018f), BONE);
    for (int i = 0; i < 4; ++i)
    {
        // Each rib is 0.045 lower and 0.008 narrower on either side than the one above:
        // half-widths 0.065, 0.057, 0.049 and 0.041.
        float y = 0.24f - 0.045f * float(i);
        float w = 0.065f - 0.008f * float(i);
        s->StrokePolyline(
            {{-w, y - 0.025f}, {-w * 0.6f, y + 0.005f}, {0, y}, {w * 0.6f, y + 0.005f}, {w, y - 0.025f}},
            false, Line(0.012f), BONE);
    }
    s->StrokePolyline({{-0.06f, 0.0f}, {-0.03f, 0.03f}, {0.03f, 0.03f}, {0.06f, 0.0f}}, false, Line(0.016f),
                      BONE);
    return s;
}

VectorSpritePtr Cape(Color outside, Color lining)
{
    auto s = New();
    const float top = runner::TORSO_LENGTH - 0.02f;
    Points p = {{0.02f, top + 0.01f}, {-0.03f, top + 0.02f}};
    for (int i = 1; i <= 10; ++i)
    {
        float t = float(i) / 10;
        // The back edge moves 0.16 backwards and 0.42 down with two and a half small ripples,
        // which are back at zero at the hem.
        p.push_back({-0.03f - 0.16f * t, top + 0.02f - 0.42f * t + 0.015f * std::sin(t * PI * 5)});
    }
    p.push_back({-0.08f, top - 0.36f});
    p.push_back({-0.02f, top - 0.1f});
    s->FillPolygon(p, outside);
    // The lining shares two corners with the cape's front edge, so they need to change together.
    // Its third corner lies inside the cape, which makes it look like a fold turned over.
    s->FillPolygon({{-0.02f, top - 0.1f}, {-0.08f, top - 0.36f}, {-0.13f, top - 0.37f}}, lining);
    s->FillCircle({0.01f, top + 0.01f}, 0.018f, GOLD);
    return s;
}

VectorSpritePtr Tie(Color color)
{
    auto s = New();
    const float y = runner::TORSO_LENGTH - 0.015f;
    s->FillPolygon({{-0.035f, y + 0.01f}, {0.06f, y + 0.01f}, {0.04f, y - 0.04f}, {0.0f, y - 0.035f}}, WHITE);
    s->FillPolygon({{0.01f, y - 0.005f}, {0.04f, y - 0.005f}, {0.035f, y - 0.03f}, {0.015f, y - 0.03f}},
                   color);
    // The blade starts at y - 0.03, where the knot ends, so no gap opens between them.
    s->FillPolygon({{0.012f, y - 0.03f},
                    {0.038f, y - 0.03f},
                    {0.075f, y - 0.18f},
                    {0.045f, y - 0.22f},
                    {0.022f, y - 0.18f}},
                   color);
    return s;
}

VectorSpritePtr Slime(Color color)
{
    auto s = New();
    const float y = runner::TORSO_LENGTH - 0.04f;
    // Drops alternate between front and back of the torso. Each narrows downwards and ends in a
    // round bead centred on its lowest corner.
    for (Vec2 d : {Vec2{0.03f, y}, Vec2{-0.03f, y - 0.1f}, Vec2{0.028f, y - 0.2f}})
    {
        s->FillPolygon({d + Vec2{-0.022f, 0}, d + Vec2{0.022f, 0}, d + Vec2{0.01f, -0.05f},
                        d + Vec2{0, -0.065f}, d + Vec2{-0.01f, -0.05f}},
                       color);
        s->FillCircle(d + Vec2{0, -0.065f}, 0.014f, color);
    }
    return s;
}

// --- On the limbs --------------------------------------------------------------------------------

VectorSpritePtr LimbBone(float length)
{
    auto s = New();
    const float end = 0.018f;
    // The limb hangs from its joint at the origin along -y, and the bone stops 0.02 short of both
    // ends. The length needs to be above 0.04, where the two ends would meet.
    s->StrokePolyline({{0, -0.02f}, {0, -length + 0.02f}}, false, Line(0.018f), BONE);
    for (float y : {-0.02f, -length + 0.02f})
    {
        s->FillCircle({-0.01f, y}, end * 0.85f, BONE);
        s->FillCircle({0.01f, y}, end * 0.85f, BONE);
    }
    return s;
}

VectorSpritePtr Staff(float forearmLength)
{
    auto s = New();
    // The hand is at the far end of the forearm, so the staff is placed from there: 0.2 below the
    // grip and 0.35 above it. The orb's centre is at 0.38 with a radius of 0.03, so it rests
    // exactly on the upper end.
    const float hand = -forearmLength;
    s->StrokePolyline({{0.0f, hand - 0.2f}, {0.0f, hand + 0.35f}}, false, Line(0.022f),
                      {0.5f, 0.32f, 0.16f, 1});
    s->FillCircle({0.0f, hand + 0.38f}, 0.05f, {0.5f, 0.85f, 1.0f, 0.3f});
    s->FillCircle({0.0f, hand + 0.38f}, 0.03f, {0.6f, 0.9f, 1.0f, 1});
    s->FillCircle({-0.01f, hand + 0.39f}, 0.01f, WHITE);
    return s;
}
} // namespace loopway::skin_art
