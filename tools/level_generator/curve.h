#pragma once
// The difficulty curve: the designer's description of how the shipped levels get harder, read
// from tools/level_curve.json. Parameter tables hold an easy and a hard range per value; a level's
// intensity (0 easy, 1 hard) blends between them.

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace loopway::tools
{
using Span = std::array<double, 2>;

/// An easy [min, max] and a hard [min, max]; At(i) blends both ends.
struct RangeBlend
{
    Span easy{0, 0};
    Span hard{0, 0};
    Span At(double intensity) const;
};

/// One number that runs from easy to hard.
struct ScalarBlend
{
    double easy = 0;
    double hard = 0;
    double At(double intensity) const { return easy + (hard - easy) * intensity; }
};

struct Palette
{
    std::string color1;
    std::string color2;
    std::string shadow;
};

/// A run of consecutive levels sharing a mix of element kinds; two-number values run from the
/// stage's first level to its last.
struct Stage
{
    std::string name;
    int first = 1;
    int last = 1;
    std::map<std::string, double> mix; // element kind → weight of a random pick
    std::string focus;                 // the kind every level of the stage shows at least once
    bool reappear = false;             // whether triangles and rebounders come back
    Span intensity{0, 0};
    Span elements{1, 1};
    Span spacing{1.5, 1.5}; // seconds between the appearance delays of consecutive elements
    Span playerSpeed{60, 60};
    double clockwiseShare = 0;
    Span radius{0.6, 0.6};
    std::string music = "standard";
    nlohmann::ordered_json fixedElements; // written verbatim when not empty (the tutorial level)
};

struct PlayerCurve
{
    Span scale{0.09, 0.09};
    double speedSpread = 5;
    std::map<std::string, ScalarBlend> jump;
};

struct Curve
{
    uint64_t seed = 1;
    int levelCount = 120;
    int difficultEvery = 10;
    double difficultBoost = 0.15;
    int difficultExtraElements = 1;
    std::string difficultMusic = "fast";
    Span radiusLimits{0.55, 0.85};
    double elementIntensityJitter = 0;
    Span firstElementDelay{0.6, 1.2};
    Span positionArc{40, 320}; // cannons: the arc their rays are spread over
    /// Degrees ahead of the runner (where it would be, running on, when the element appears) an
    /// element of the rim is placed: from the easy to the hard end.
    RangeBlend elementAhead{{60, 240}, {60, 240}};
    /// Least angle between two elements' places, degrees, from the easy to the hard end (redrawn a
    /// few times to keep it).
    Span elementSeparation{0, 0};
    /// Triangles and rebounders live at least this many of the runner's laps (plus 0.3 s), so the
    /// runner reaches them wherever they come back.
    double lifespanLaps = 0;
    double positionSpread = 4;
    int maxSpawnedElements = 12;
    int maxShooters = 3;
    PlayerCurve player;
    std::map<std::string, std::map<std::string, RangeBlend>> kinds;
    std::map<std::string, int> maxPerLevel;
    Span blinkSpeed{0.15, 0.1};
    std::vector<Stage> stages;
    double hueShiftPerCycle = 0;
    std::vector<Palette> palettes;
    std::vector<std::string> narratives;
    /// Level number → how many times its random draws are redone: a designer's reroll of a level the
    /// verifier shows to be unfair, without touching any other level.
    std::map<int, int> rerolls;

    /// The stage of a one-based level number; levels past the last stage use the last one.
    const Stage& StageOf(int levelNumber) const;
    const RangeBlend& Param(const std::string& kind, const std::string& name) const;
};

struct CurveResult
{
    std::optional<Curve> value;
    std::string error; // "<file>: <key path>: <fault>"
    bool Ok() const { return value.has_value(); }
};

/// Parses and checks a curve: every stage in order without gaps, known kinds, complete parameter
/// tables, colours in "#RRGGBB" form, narratives without duplicates.
CurveResult ParseCurve(const std::string& fileName, const std::string& text);
} // namespace loopway::tools
