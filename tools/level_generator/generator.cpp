#include "level_generator/generator.h"

#include "level_generator/json_writer.h"
#include "level_generator/prng.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace loopway::tools
{
using ojson = nlohmann::ordered_json;

namespace
{
/// Share of a tap's peak height that the tutorial's triangle may reach, so a tap clears it with room.
constexpr double TUTORIAL_TAP_SHARE = 0.6;

// Written numbers are rounded so the files stay readable and print the same everywhere.
// Dividing by an exact power of ten gives the double nearest the decimal, which prints short.
double Round(double v, double scale)
{
    return std::round(v * scale) / scale;
}
double R1(double v)
{
    return Round(v, 1);
}
double R2(double v)
{
    return Round(v, 100);
}
double R3(double v)
{
    return Round(v, 1000);
}

double Lerp(const Span& s, double t)
{
    return s[0] + (s[1] - s[0]) * t;
}
double Clamp01(double v)
{
    return std::clamp(v, 0.0, 1.0);
}

ojson RangeJson(const Span& s, double (*round)(double))
{
    double a = round(s[0]), b = round(s[1]);
    return ojson::array({std::min(a, b), std::max(a, b)});
}

/// A blended [min, max] range; with a direction of -1 it mirrors to [-max, -min].
ojson SignedRange(const Span& s, int direction, double (*round)(double))
{
    if (direction > 0)
        return RangeJson(s, round);
    return RangeJson({-s[1], -s[0]}, round);
}

/// An integer range [a, b) for the game's integer draw; a == b gives exactly a.
ojson CountJson(const Span& s)
{
    int a = int(std::lround(s[0])), b = int(std::lround(s[1]));
    return ojson::array({std::min(a, b), std::max(a, b)});
}

std::string Roman(int n)
{
    static const std::pair<int, const char*> digits[] = {{10, "X"}, {9, "IX"}, {5, "V"}, {4, "IV"}, {1, "I"}};
    std::string out;
    for (const auto& [value, text] : digits)
        for (; n >= value; n -= value)
            out += text;
    return out;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 0;
}

struct LevelContext
{
    const Curve& curve;
    const Stage& stage;
    int number;
    double t;         // 0 at the stage's first level, 1 at its last
    double intensity; // 0 easy … 1 hard
    Prng& rng;
    int direction = 1; // +1 counter-clockwise, -1 clockwise (drawn with the player)
    double speed = 60; // the runner's slowest speed, degrees per second
};

ojson PlayerJson(LevelContext& c)
{
    const PlayerCurve& p = c.curve.player;
    double speed = R1(Lerp(c.stage.playerSpeed, c.t));
    bool clockwise = c.rng.Unit() < c.stage.clockwiseShare;
    c.direction = clockwise ? -1 : 1;
    c.speed = speed;
    ojson player;
    player["speed"] = SignedRange({speed, speed + p.speedSpread}, clockwise ? -1 : 1, R1);
    player["scale"] = ojson::array({p.scale[0], p.scale[1]});
    ojson jump;
    for (const char* key :
         {"timeToApex", "timeToGround", "maxHeight", "terminationVelocity", "jumpSpeedIncreaseFactor"})
        jump[key] = R3(p.jump.at(key).At(c.intensity));
    player["jump"] = jump;
    return player;
}

/// The kinds of one level: the stage's focus first, the rest drawn by weight within the caps.
std::vector<std::string> PickKinds(const LevelContext& c, int count)
{
    std::vector<std::string> kinds;
    std::map<std::string, int> taken;
    int shooters = 0, spawned = 0;
    auto fits = [&](const std::string& kind)
    {
        bool shooter = kind == "cannon" || kind == "perimeterCannon";
        auto cap = c.curve.maxPerLevel.find(kind);
        if (cap != c.curve.maxPerLevel.end() && taken[kind] >= cap->second)
            return false;
        // A difficult level is harder in its layout, not in shots nobody sees coming: one shooter fewer.
        const int shooterCap = c.curve.maxShooters - (IsDifficult(c.curve, c.number) ? 1 : 0);
        if (shooter && shooters >= shooterCap)
            return false;
        return kind == "cannon" || spawned < c.curve.maxSpawnedElements;
    };
    auto take = [&](const std::string& kind)
    {
        kinds.push_back(kind);
        ++taken[kind];
        shooters += kind == "cannon" || kind == "perimeterCannon";
        spawned += kind != "cannon";
    };
    if (!c.stage.focus.empty() && fits(c.stage.focus))
        take(c.stage.focus);
    while (int(kinds.size()) < count)
    {
        double total = 0;
        for (const auto& [kind, weight] : c.stage.mix)
            total += fits(kind) ? weight : 0;
        if (total <= 0)
            break;
        double pick = c.rng.Unit() * total;
        std::string chosen;
        for (const auto& [kind, weight] : c.stage.mix)
        {
            if (!fits(kind))
                continue;
            chosen = kind;
            pick -= weight;
            if (pick < 0)
                break;
        }
        take(chosen);
    }
    for (int i = int(kinds.size()) - 1; i > 0; --i)
        std::swap(kinds[size_t(i)], kinds[size_t(c.rng.Below(i + 1))]);
    // The first to appear can kill: a level whose first lap holds only rebounders is won by running on.
    for (size_t i = 0; i < kinds.size(); ++i)
        if (kinds[i] != "rebound")
        {
            std::swap(kinds[0], kinds[i]);
            break;
        }
    if (!kinds.empty() && kinds[0] == "rebound")
        kinds[0] = "triangle";
    return kinds;
}

ojson IndicatorJson(const LevelContext& c, const std::string& kind, double intensity, double delay)
{
    ojson indicator;
    indicator["delay"] = R2(delay);
    indicator["lifespan"] = RangeJson(c.curve.Param(kind, "indicatorLifespan").At(intensity), R2);
    indicator["blinkSpeed"] = ojson::array({c.curve.blinkSpeed[0], c.curve.blinkSpeed[1]});
    return indicator;
}

ojson ProjectileJson(const LevelContext& c, const std::string& kind, double intensity)
{
    ojson projectile;
    projectile["scale"] = {{"width", RangeJson(c.curve.Param(kind, "projectileWidth").At(intensity), R3)}};
    projectile["shootingInterval"] = RangeJson(c.curve.Param(kind, "shootingInterval").At(intensity), R2);
    projectile["velocity"] = RangeJson(c.curve.Param(kind, "projectileVelocity").At(intensity), R3);
    return projectile;
}

ojson ElementJson(const LevelContext& c, const std::string& kind, double intensity, double angle,
                  double delay, int moveSign)
{
    auto param = [&](const char* name) { return c.curve.Param(kind, name).At(intensity); };
    const double spread = c.curve.positionSpread;
    ojson e;
    e["item"] = kind;
    e["difficulty"] = int(std::lround(intensity * 2));
    e["position"] = RangeJson({angle - spread, angle + spread}, R1);
    if (kind == "rectangle" || kind == "circle" || kind == "cannon" || kind == "perimeterCannon")
        e["movementSpeed"] = SignedRange(param("movementSpeed"), moveSign, R1);
    if (kind == "triangle" || kind == "rebound")
    {
        Span life = param("lifespan");
        const double least = c.curve.lifespanLaps * 360 / c.speed + 0.3;
        e["lifespan"] = RangeJson({std::max(life[0], least), std::max(life[1], least)}, R2);
    }
    if (kind != "cannon") // cannons stand at the centre from the start, without a warning sign
        e["indicator"] = IndicatorJson(c, kind, intensity, delay);
    ojson scale;
    scale["width"] = RangeJson(param("width"), R3);
    if (kind == "rectangle" || kind == "rebound")
        scale["height"] = RangeJson(param("height"), R3);
    e["scale"] = scale;
    if (kind == "circle")
    {
        Span time = param("jumpTime"), height = param("jumpHeight"), rest = param("jumpDelayInterval");
        double hop = R3(c.rng.Range(time[0], time[1]));
        ojson jump;
        jump["timeToApex"] = hop;
        jump["timeToGround"] = hop;
        jump["maxHeight"] = R3(c.rng.Range(height[0], height[1]));
        jump["terminationVelocity"] = 0;
        jump["jumpSpeedIncreaseFactor"] = 1;
        jump["jumpDelayInterval"] = R2(c.rng.Range(rest[0], rest[1]));
        e["jump"] = jump;
    }
    if ((kind == "triangle" || kind == "rebound") && c.stage.reappear)
        e["reappearance"] = {{"count", CountJson(param("reappearanceCount"))},
                             {"delay", RangeJson(param("reappearanceDelay"), R2)}};
    if (kind == "cannon" || kind == "perimeterCannon")
        e["projectile"] = ProjectileJson(c, kind, intensity);
    return e;
}

ojson ElementsJson(LevelContext& c)
{
    if (!c.stage.fixedElements.empty())
        return c.stage.fixedElements;
    int count = int(std::lround(Lerp(c.stage.elements, c.t)));
    if (IsDifficult(c.curve, c.number))
        count += c.curve.difficultExtraElements;
    std::vector<std::string> kinds = PickKinds(c, std::max(count, 1));
    const int n = int(kinds.size());

    // Angles are spread over the arc ahead of the start in slots taken in random order, so the
    // order of appearance does not simply follow the runner round the track.
    std::vector<int> slots(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        slots[size_t(i)] = i;
    for (int i = n - 1; i > 0; --i)
        std::swap(slots[size_t(i)], slots[size_t(c.rng.Below(i + 1))]);
    const Span& arc = c.curve.positionArc;
    const double slotWidth = (arc[1] - arc[0]) / n;
    const double spacing = Lerp(c.stage.spacing, c.t);
    const double firstDelay = c.rng.Range(c.curve.firstElementDelay[0], c.curve.firstElementDelay[1]);

    const Span ahead = c.curve.elementAhead.At(c.intensity);
    std::vector<double> placed;
    ojson elements = ojson::array();
    for (int i = 0; i < n; ++i)
    {
        const std::string& kind = kinds[size_t(i)];
        double jitter = c.curve.elementIntensityJitter;
        double intensity = Clamp01(c.intensity + c.rng.Range(-jitter, jitter));
        double angle = arc[0] + slotWidth * (slots[size_t(i)] + 0.5 + c.rng.Range(-0.25, 0.25));
        double delay = firstDelay + spacing * (i + c.rng.Range(0, 0.3));
        const bool moves =
            kind == "rectangle" || kind == "circle" || kind == "cannon" || kind == "perimeterCannon";
        const int moveSign = moves ? (c.rng.Unit() < 0.5 ? 1 : -1) : 1;
        if (kind != "cannon")
        {
            // Where the runner will be, running on, when the element appears, and a draw ahead of
            // it, so the runner meets every element instead of painting the circle past them.
            const Span warning = c.curve.Param(kind, "indicatorLifespan").At(intensity);
            const double runner = c.speed * (delay + (warning[0] + warning[1]) / 2);
            // A moving element closes in or runs ahead: its speed along the runner's way (a positive
            // movementSpeed turns clockwise).
            double along = 0;
            if (moves)
            {
                // The first element at its fastest: it must not outrun the runner's first lap.
                const Span speed = c.curve.Param(kind, "movementSpeed").At(intensity);
                along = -moveSign * (i == 0 ? speed[1] : (speed[0] + speed[1]) / 2) * c.direction;
            }
            const double closing = std::max(5.0, c.speed - along);
            // The first element must be met in the first lap, before the runner has painted the
            // whole circle by running on; the others spread freely ahead.
            double hi = ahead[1];
            if (i == 0 && runner < 360)
                hi = std::min(hi, std::max(25.0, (345 - runner) * closing / c.speed));
            const double lo = std::min(ahead[0], hi);
            const double separation = Lerp(c.curve.elementSeparation, c.intensity);
            double best = -1, chosen = 0;
            for (int attempt = 0; attempt < 12 && best < separation; ++attempt)
            {
                double degrees = std::fmod(runner + c.rng.Range(lo, hi), 360.0);
                if (c.direction < 0)
                    degrees = 360 - degrees;
                const double spread = c.curve.positionSpread;
                degrees = std::clamp(degrees, spread, 360 - spread);
                double nearest = 360;
                for (double other : placed)
                {
                    const double d = std::fabs(degrees - other);
                    nearest = std::min(nearest, std::min(d, 360 - d));
                }
                if (nearest > best)
                {
                    best = nearest;
                    chosen = degrees;
                }
            }
            angle = chosen;
            placed.push_back(angle);
        }
        elements.push_back(ElementJson(c, kind, intensity, angle, delay, moveSign));
    }
    return elements;
}

ojson LevelInfoJson(const LevelContext& c)
{
    const Curve& curve = c.curve;
    const int p = int(curve.palettes.size());
    const Palette& palette = curve.palettes[size_t((c.number - 1) % p)];
    const int paletteRound = (c.number - 1) / p; // whole rounds of the palettes
    const double shift = curve.hueShiftPerCycle * double(paletteRound);

    const int n = int(curve.narratives.size());
    std::string narrative = curve.narratives[size_t((c.number - 1) % n)];
    if (int cycle = (c.number - 1) / n; cycle > 0)
        narrative += " " + Roman(cycle + 1); // more levels than titles: keep titles distinct

    double radius = c.stage.radius[0] + (c.stage.radius[1] - c.stage.radius[0]) * c.rng.Unit();
    radius = std::clamp(R2(radius), curve.radiusLimits[0], curve.radiusLimits[1]);

    ojson info;
    info["narrative"] = narrative;
    info["difficulty"] = IsDifficult(curve, c.number) ? "difficult" : "normal";
    info["radius"] = radius;
    info["shapeColor"] = ojson::array({ShiftHue(palette.color1, shift), ShiftHue(palette.color2, shift)});
    info["shapeShadowColor"] = ShiftHue(palette.shadow, shift);
    return info;
}
} // namespace

bool IsDifficult(const Curve& curve, int levelNumber)
{
    const Stage& stage = curve.StageOf(levelNumber);
    if (!stage.fixedElements.empty())
        return false;
    return levelNumber == stage.last || (curve.difficultEvery > 0 && levelNumber % curve.difficultEvery == 0);
}

std::string ShiftHue(const std::string& color, double degrees)
{
    double rgb[3];
    for (int i = 0; i < 3; ++i)
        rgb[i] = (HexValue(color[size_t(i) * 2 + 1]) * 16 + HexValue(color[size_t(i) * 2 + 2])) / 255.0;
    double mx = std::max({rgb[0], rgb[1], rgb[2]}), mn = std::min({rgb[0], rgb[1], rgb[2]});
    double delta = mx - mn, hue = 0;
    if (delta > 0)
    {
        if (mx == rgb[0])
            hue = 60 * std::fmod((rgb[1] - rgb[2]) / delta + 6, 6.0);
        else if (mx == rgb[1])
            hue = 60 * ((rgb[2] - rgb[0]) / delta + 2);
        else
            hue = 60 * ((rgb[0] - rgb[1]) / delta + 4);
    }
    hue = std::fmod(hue + degrees, 360.0);
    if (hue < 0)
        hue += 360;
    double chroma = delta, x = chroma * (1 - std::fabs(std::fmod(hue / 60, 2.0) - 1));
    double out[3] = {0, 0, 0};
    switch (int(hue / 60) % 6)
    {
    case 0:
        out[0] = chroma, out[1] = x;
        break;
    case 1:
        out[0] = x, out[1] = chroma;
        break;
    case 2:
        out[1] = chroma, out[2] = x;
        break;
    case 3:
        out[1] = x, out[2] = chroma;
        break;
    case 4:
        out[0] = x, out[2] = chroma;
        break;
    default:
        out[0] = chroma, out[2] = x;
        break;
    }
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", int(std::lround((out[0] + mn) * 255)),
                  int(std::lround((out[1] + mn) * 255)), int(std::lround((out[2] + mn) * 255)));
    return text;
}

double TapPeakHeight(const Gld::Jump& jump, double tickSeconds, int holdTicks)
{
    const double up = jump.GetRaiseGravity(), down = jump.GetFallGravity(), cut = jump.terminationVelocity;
    double v = -double(jump.GetJumpVelocity()), height = 0, peak = 0;
    for (int tick = 0; (v < 0 || tick < holdTicks) && tick < 100000; ++tick)
    {
        if (tick == holdTicks)
            v = std::max(v, -cut); // the release
        v += (v <= -cut ? up : down) * tickSeconds;
        height -= v * tickSeconds;
        peak = std::max(peak, height);
    }
    return peak;
}

std::string CheckJumpRange(const Gld::Jump& jump, double tickSeconds)
{
    const int full = int(std::lround(0.4 / tickSeconds)), tenth = int(std::lround(0.1 / tickSeconds));
    const double top = TapPeakHeight(jump, tickSeconds, full);
    const double one = TapPeakHeight(jump, tickSeconds, 1), short_ = TapPeakHeight(jump, tickSeconds, tenth);
    char text[200];
    if (one > 0.55 * top || short_ > 0.75 * top)
    {
        std::snprintf(
            text, sizeof text,
            "a tap reaches too near a full jump (one tick %.2f, 100 ms %.2f of the full %.3f): lower "
            "terminationVelocity",
            one / top, short_ / top, top);
        return text;
    }
    if (top < 0.9 * jump.maxHeight)
    {
        std::snprintf(text, sizeof text, "a full hold reaches only %.3f of maxHeight %.3f", top,
                      double(jump.maxHeight));
        return text;
    }
    return {};
}

std::string CheckTutorialLevel(const Gld::LevelDefinition& level)
{
    constexpr double PI = 3.14159265358979;
    // The tutorial follows slot 0 of the spawner, kill and reappearance stores: a second element
    // would take one of those slots and the lessons would point at the wrong obstacle.
    if (level.gameElements.size() != 1)
        return "the tutorial level must hold exactly one element, found " +
               std::to_string(level.gameElements.size());
    const Gld::GameElement& e = level.gameElements[0];
    if (e.item != "triangle")
        return "the tutorial's element must be a triangle, found '" + e.item + "'";
    if (e.reappearance.count.a < 2)
        return "the tutorial's triangle must come back at least twice (reappearance.count starts at 2)";
    if (e.lifespan.a < 1)
        return "the tutorial's triangle must live at least 1 s to be jumped";
    // The first lesson is a tap, which the lesson holds for 0.1 rad of track: the triangle (as tall
    // as its width) must stay well under that jump's peak.
    const double slowest = std::min(level.player.speed.a, level.player.speed.b) * PI / 180;
    const int lessonTicks = slowest > 0 ? int(std::ceil(0.1 / slowest * 120)) : 1;
    const double tapLimit = TUTORIAL_TAP_SHARE * TapPeakHeight(level.player.jump, 1.0 / 120, lessonTicks);
    if (std::max(e.scale.width.a, e.scale.width.b) > tapLimit)
        return "the tutorial's triangle must be small enough for a tap (width up to " +
               std::to_string(tapLimit) + ")";
    if (level.player.speed.a <= 0 || level.player.speed.b <= 0)
        return "the tutorial's runner must run counter-clockwise (positive speed)";
    // The triangle is placed 80 degrees ahead and must show before the runner is within 0.2 rad;
    // its second appearance is a quarter turn ahead and must show before 0.3 rad.
    const double omega = std::max(level.player.speed.a, level.player.speed.b) * PI / 180;
    const double firstShow = e.indicator.delay + std::max(e.indicator.lifespan.a, e.indicator.lifespan.b);
    if (firstShow >= (80 * PI / 180 - 0.2) / omega)
        return "the tutorial's triangle shows too late: the runner reaches it first";
    const double secondShow = std::max(e.reappearance.delay.a, e.reappearance.delay.b) +
                              std::max(e.indicator.lifespan.a, e.indicator.lifespan.b);
    if (secondShow >= (PI / 2 - 0.3) / omega)
        return "the tutorial's triangle comes back too late for the hold lesson";
    return {};
}

GenerateResult GenerateLevels(const Curve& curve, int count, uint64_t seed)
{
    GenerateResult result;
    if (count < 1)
    {
        result.error = "the level count must be at least 1";
        return result;
    }
    ojson infos = ojson::array();
    std::vector<GeneratedFile> levels;
    for (int number = 1; number <= count; ++number)
    {
        const Stage& stage = curve.StageOf(number);
        double t =
            stage.last > stage.first ? Clamp01(double(number - stage.first) / (stage.last - stage.first)) : 0;
        double intensity = Lerp(stage.intensity, t);
        if (IsDifficult(curve, number))
            intensity = Clamp01(intensity + curve.difficultBoost);
        auto reroll = curve.rerolls.find(number);
        // A reroll moves the level to another stream; every other level keeps its own.
        std::uint64_t levelSeed =
            seed +
            (reroll == curve.rerolls.end() ? 0 : std::uint64_t(reroll->second) * 0x9E3779B97F4A7C15ull);
        Prng rng = Prng::ForLevel(levelSeed, number);
        LevelContext c{curve, stage, number, t, intensity, rng};

        ojson level;
        level["player"] = PlayerJson(c);
        level["gameElements"] = ElementsJson(c);
        level["music"] = IsDifficult(curve, number) ? curve.difficultMusic : stage.music;
        infos.push_back(LevelInfoJson(c));

        GeneratedFile file{"level_" + std::to_string(number) + ".json", WriteJson(level)};
        // Whatever the curve says, a written level must be one the game accepts.
        auto parsed = Gld::ParseLevelDefinition("level_" + std::to_string(number), file.text);
        if (!parsed.Ok())
        {
            result.error = "generated " + parsed.error;
            return result;
        }
        if (std::string fault = CheckJumpRange(parsed.value->player.jump); !fault.empty())
        {
            result.error = "level_" + std::to_string(number) + ": " + fault;
            return result;
        }
        if (number == 1)
            if (std::string fault = CheckTutorialLevel(*parsed.value); !fault.empty())
            {
                result.error = "level_1: " + fault;
                return result;
            }
        levels.push_back(std::move(file));
    }
    ojson info;
    info["levels"] = infos;
    GeneratedFile infoFile{"level_info.json", WriteJson(info)};
    auto parsed = Gld::ParseLevelsInfo("level_info", infoFile.text);
    if (!parsed.Ok())
    {
        result.error = "generated " + parsed.error;
        return result;
    }
    result.files.push_back(std::move(infoFile));
    for (auto& f : levels)
        result.files.push_back(std::move(f));
    return result;
}
} // namespace loopway::tools
