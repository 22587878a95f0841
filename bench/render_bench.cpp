// CPU cost of drawing one frame: tessellation, sorting and batching, on the null device (no GPU).
// The scene resembles a busy level: the track ring, 64 obstacles, a stick-figure runner of strokes,
// HUD panels and a label.

#include "engine/render/null_render_device.h"
#include "engine/render/renderer_2d.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

using namespace loopway::engine;

namespace
{
void DrawFrame(Renderer2D& r, const Camera& camera, const Font* font, int obstacles)
{
    r.Begin(camera);
    r.SetSortOrder(0);
    r.FillCircle({0, 0}, 0.62f, Color{0.9f, 0.4f, 0.3f, 1});
    r.StrokeArc({0, 0}, 0.6f, 0, 4.5f, {0.01f, LineJoin::Round, LineCap::Round, 4}, Color::White());
    r.SetSortOrder(1);
    for (int i = 0; i < obstacles; ++i)
    {
        float a = float(i) * 2 * PI / float(obstacles);
        Vec2 p{0.6f * std::cos(a), 0.6f * std::sin(a)};
        r.SetTransform(Affine2D::FromTRS(p, a * RAD_TO_DEG, {1, 1}));
        switch (i % 3)
        {
        case 0:
        {
            const Vec2 tri[] = {{-0.03f, 0}, {0.03f, 0}, {0, -0.05f}};
            r.FillPolygon(tri, Color::Black());
            break;
        }
        case 1:
            r.FillCircle({0, -0.03f}, 0.03f, Color::Black());
            break;
        default:
            r.FillRoundedRect({-0.02f, -0.06f}, {0.02f, 0}, 0.004f, Color::Black());
            break;
        }
    }
    r.SetTransform(Affine2D::FromTRS({0, 0.62f}, 0, {1, 1}));
    const Vec2 body[] = {{0, 0.02f}, {0, 0.07f}};
    const Vec2 arms[] = {{-0.025f, 0.04f}, {0, 0.06f}, {0.025f, 0.045f}};
    const Vec2 legs[] = {{-0.02f, 0}, {0, 0.02f}, {0.02f, 0.002f}};
    StrokeStyle limb{0.008f, LineJoin::Round, LineCap::Round, 4};
    r.StrokePolyline(body, false, limb, Color::White());
    r.StrokePolyline(arms, false, limb, Color::White());
    r.StrokePolyline(legs, false, limb, Color::White());
    r.FillCircle({0, 0.085f}, 0.014f, Color::White());
    r.SetTransform({});
    r.SetSortOrder(2);
    r.FillRoundedRect({-0.5f, 0.8f}, {-0.2f, 0.9f}, 0.02f, Color{0.29f, 0.46f, 0.57f, 1});
    r.FillRoundedRect({0.2f, 0.8f}, {0.5f, 0.9f}, 0.02f, Color{0.29f, 0.46f, 0.57f, 1});
    TextStyle style;
    style.Size = 0.08f;
    style.HAlign = HorizontalAlign::Center;
    r.DrawText(font, "73%", style, {-0.3f, 0.7f}, {0.3f, 0.8f});
    r.End();
}

void BM_DrawFrame(benchmark::State& state)
{
    NullRenderDevice device(1080, 1920);
    Renderer2D renderer(device);
    Camera camera;
    camera.OrthographicSize = 1;
    auto font = Font::Default();
    const int obstacles = int(state.range(0));
    DrawFrame(renderer, camera, font.get(), obstacles); // warm the glyph cache and the buffers
    for (auto _ : state)
    {
        device.BeginFrame();
        DrawFrame(renderer, camera, font.get(), obstacles);
        benchmark::DoNotOptimize(device.FrameStats().Vertices);
    }
    state.counters["draws"] = double(device.FrameStats().DrawCalls);
    state.counters["vertices"] = double(device.FrameStats().Vertices);
}
BENCHMARK(BM_DrawFrame)->Arg(16)->Arg(64)->Arg(256);

void BM_FillConcavePolygon(benchmark::State& state)
{
    Tessellator t;
    t.SetPixelsPerUnit(960);
    std::vector<Vec2> star;
    const int points = int(state.range(0));
    for (int i = 0; i < points; ++i)
    {
        float a = float(i) * 2 * PI / float(points), radius = i % 2 ? 0.4f : 1.0f;
        star.push_back({radius * std::cos(a), radius * std::sin(a)});
    }
    Geometry g;
    for (auto _ : state)
    {
        g.Clear();
        t.FillPolygon(g, star, Color::White());
        benchmark::DoNotOptimize(g.Indices.data());
    }
}
BENCHMARK(BM_FillConcavePolygon)->Arg(10)->Arg(64);
} // namespace
