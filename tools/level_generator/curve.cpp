/*
 * Turns the JSON text of a difficulty curve into a checked Curve and answers lookups on the
 * result. ParseCurve hands one Reader through all steps; it keeps the first fault, and a single
 * fault means that no curve is returned. The order of the steps matters: radius limits come before
 * the stages measured against them, and the kind tables before the caps and mixes that name kinds.
 * Optional keys that are absent leave the defaults of the structs in place. StageOf() and Param()
 * build on these checks and assert instead of reporting.
 */
#include "level_generator/curve.h"

#include "engine/core/assert.h"

#include <cstdlib>
#include <set>

namespace loopway::tools
{
using json = nlohmann::ordered_json;

// Blends the two minimums and the two maximums separately: easy [2, 4] and hard [1, 2] at 0.5 give
// [1.5, 3]. The intensity is not clamped here, so a caller has to keep it within 0 to 1 to stay
// between the ends.
Span RangeBlend::At(double intensity) const
{
    return {easy[0] + (hard[0] - easy[0]) * intensity, easy[1] + (hard[1] - easy[1]) * intensity};
}

// The result refers into the curve and is valid only as long as the curve's stages are left alone.
const Stage& Curve::StageOf(int levelNumber) const
{
    LOOPWAY_ASSERT(!stages.empty(), "StageOf() needs a parsed curve with stages");
    // Testing only the last level is enough because ReadStages accepts stages in ascending order
    // without gaps. With stages 1-1 and 2-10, level 5 passes over the first and stops at the
    // second, and level 11 falls through to the final return.
    for (const Stage& s : stages)
        if (levelNumber <= s.last)
            return s;
    return stages.back();
}

// A failed lookup is a mistake in the calling code, not in the designer's file: ReadKinds has
// already filled in every name of RequiredParams(). Asking for the "lifespan" of a "circle", for
// instance, trips the second assertion.
const RangeBlend& Curve::Param(const std::string& kind, const std::string& name) const
{
    auto k = kinds.find(kind);
    LOOPWAY_ASSERT(k != kinds.end(), "Param() asked for a kind the curve does not describe");
    auto p = k->second.find(name);
    LOOPWAY_ASSERT(p != k->second.end(), "Param() asked for a parameter ParseCurve does not require");
    return p->second;
}

namespace
{
/// The parameters each kind's table must give; ParseCurve refuses a table that lacks one.
const std::map<std::string, std::vector<std::string>>& RequiredParams()
{
    // A parameter that is to be read through Curve::Param() must be listed here, since ReadKinds
    // copies only these names. Other keys in a table are ignored without a fault.
    static const std::map<std::string, std::vector<std::string>> params = {
        {"triangle", {"width", "lifespan", "indicatorLifespan", "reappearanceCount", "reappearanceDelay"}},
        {"rectangle", {"width", "height", "movementSpeed", "indicatorLifespan"}},
        {"circle",
         {"width", "movementSpeed", "indicatorLifespan", "jumpHeight", "jumpTime", "jumpDelayInterval"}},
        {"rebound",
         {"width", "height", "lifespan", "indicatorLifespan", "reappearanceCount", "reappearanceDelay"}},
        {"cannon", {"width", "movementSpeed", "projectileWidth", "projectileVelocity", "shootingInterval"}},
        {"perimeterCannon",
         {"width", "movementSpeed", "indicatorLifespan", "projectileWidth", "projectileVelocity",
          "shootingInterval"}},
    };
    return params;
}

/// Walks the curve's JSON and keeps the first fault with the key path it was found at.
class Reader
{
  public:
    explicit Reader(std::string file) : mFile(std::move(file)) {}

    // The empty string stands for "no fault", which works because each text that Fail() builds
    // holds at least the colon after the file name.
    bool Failed() const { return !mError.empty(); }
    const std::string& Error() const { return mError; }

    // Later faults are dropped, as they may be mere consequences of the first. Callers can
    // therefore go on after a failure and ask Failed() where it matters. A typical text is
    // "curve.json: stages[0].levels: missing", and a fault without a path names only the file.
    void Fail(const std::string& path, const std::string& what)
    {
        if (mError.empty())
            mError = mFile + ": " + (path.empty() ? "" : path + ": ") + what;
    }

    // An explicit null counts as absent: an optional key keeps its default and a required one is
    // reported as missing. The pointer leads into the parsed document and lives no longer than
    // that does.
    const json* Find(const json& o, const char* key, const std::string& path, bool required)
    {
        // On a value that is not an object, find() gives end() instead of throwing. A "player"
        // that is a plain number is thus reported through its first required key, as
        // "player.scale: missing".
        auto it = o.find(key);
        if (it == o.end() || it->is_null())
        {
            if (required)
                Fail(Join(path, key), "missing");
            return nullptr;
        }
        return &*it;
    }

    // The target is written only when a number was found, so the default already in it survives an
    // absent key.
    void Number(const json& o, const char* key, const std::string& path, double& out, bool required = false)
    {
        if (const json* v = Find(o, key, path, required))
        {
            if (!v->is_number())
                return Fail(Join(path, key), "expected a number");
            out = v->get<double>();
        }
    }

    void Integer(const json& o, const char* key, const std::string& path, int& out, bool required = false)
    {
        // Starting from the present value makes the whole-number test pass when the key is absent
        // or Number() has already failed.
        double d = out;
        Number(o, key, path, d, required);
        // Reading through a double accepts 12.0 as well as 12, while 2.5 is cut to 2, differs and
        // is refused.
        if (d != double(int(d)))
            return Fail(Join(path, key), "expected a whole number");
        out = int(d);
    }

    void Text(const json& o, const char* key, const std::string& path, std::string& out,
              bool required = false)
    {
        if (const json* v = Find(o, key, path, required))
        {
            if (!v->is_string())
                return Fail(Join(path, key), "expected a string");
            out = v->get<std::string>();
        }
    }

    // This form takes the value itself, the one below looks it up by key first. Neither demands
    // that the first number be the smaller, because some pairs run from a stage's first level to
    // its last and may fall; callers check the order where a range is meant.
    void Pair(const json& v, const std::string& path, Span& out)
    {
        if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
            return Fail(path, "expected two numbers [a, b]");
        out = {v[0].get<double>(), v[1].get<double>()};
    }

    void Pair(const json& o, const char* key, const std::string& path, Span& out, bool required = false)
    {
        if (const json* v = Find(o, key, path, required))
            Pair(*v, Join(path, key), out);
    }

    static std::string Join(const std::string& path, const std::string& key)
    {
        // Without the empty case a key at the top level would be reported with a leading dot.
        return path.empty() ? key : path + "." + key;
    }

  private:
    std::string mFile;
    std::string mError;
};

// ShiftHue() in the generator reads the six digits at fixed positions without checking them, so a
// shorter string must be stopped here.
bool IsHexColor(const std::string& s)
{
    if (s.size() != 7 || s[0] != '#')
        return false;
    for (size_t i = 1; i < s.size(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(s[i])))
            return false;
    return true;
}

void ReadKinds(Reader& r, const json& root, Curve& c)
{
    const json* kinds = r.Find(root, "kinds", "", true);
    if (!kinds)
        return;
    // Walking the required list instead of the file's keys is what finds a missing table. It also
    // leaves c.kinds with known kinds only, which the later checks of kind names depend on.
    for (const auto& [kind, names] : RequiredParams())
    {
        std::string path = "kinds." + kind;
        const json* table = r.Find(*kinds, kind.c_str(), "kinds", true);
        if (!table)
            return;
        for (const std::string& name : names)
        {
            std::string p = path + "." + name;
            const json* blend = r.Find(*table, name.c_str(), path, true);
            if (!blend)
                return;
            RangeBlend b;
            r.Pair(*blend, "easy", p, b.easy, true);
            r.Pair(*blend, "hard", p, b.hard, true);
            // After a failed read the ranges may still hold their zeros, so they are not worth
            // comparing.
            if (r.Failed())
                return;
            // Equal ends are allowed and fix the value. With both ranges in order, a blend at 0 to
            // 1 is in order too.
            if (b.easy[0] > b.easy[1] || b.hard[0] > b.hard[1])
                return r.Fail(p, "a range must be [min, max]");
            c.kinds[kind][name] = b;
        }
    }
    // Killers that stay on the rim must move, and those that stand still must vanish in time,
    // or the ground under them could never be painted and the level could not be won.
    for (const char* kind : {"rectangle", "circle", "perimeterCannon"})
    {
        // Checking the lower ends is enough: the upper ones are no smaller, and a blend of two
        // positive numbers stays positive.
        const RangeBlend& b = c.kinds[kind]["movementSpeed"];
        if (b.easy[0] <= 0 || b.hard[0] <= 0)
            return r.Fail(std::string("kinds.") + kind + ".movementSpeed",
                          "must stay above 0 (a resting element would cover its ground for good)");
    }
    for (const char* kind : {"triangle", "rebound"})
    {
        const RangeBlend& b = c.kinds[kind]["lifespan"];
        if (b.easy[0] <= 0 || b.hard[0] <= 0)
            return r.Fail(std::string("kinds.") + kind + ".lifespan", "must stay above 0");
    }
}

void ReadStages(Reader& r, const json& root, Curve& c)
{
    const json* stages = r.Find(root, "stages", "", true);
    if (!stages)
        return;
    if (!stages->is_array() || stages->empty())
        return r.Fail("stages", "expected a non-empty array");
    // The first stage must start at level 1. After [1, 1] the next has to start at 2; if that is
    // [2, 10], then [12, 20] is refused because 11 was expected.
    int expectedFirst = 1;
    for (size_t i = 0; i < stages->size() && !r.Failed(); ++i)
    {
        const json& j = (*stages)[i];
        std::string path = "stages[" + std::to_string(i) + "]";
        if (!j.is_object())
            return r.Fail(path, "expected an object");
        Stage s;
        r.Text(j, "name", path, s.name);
        Span levels{0, 0};
        r.Pair(j, "levels", path, levels, true);
        s.first = int(levels[0]);
        s.last = int(levels[1]);
        if (!r.Failed() && (s.first != expectedFirst || s.last < s.first))
            return r.Fail(Reader::Join(path, "levels"),
                          "stages must follow each other without gaps: expected to start at level " +
                              std::to_string(expectedFirst));
        expectedFirst = s.last + 1;
        r.Pair(j, "intensity", path, s.intensity, true);
        r.Pair(j, "playerSpeed", path, s.playerSpeed, true);
        r.Pair(j, "radius", path, s.radius, true);
        r.Number(j, "clockwiseShare", path, s.clockwiseShare);
        r.Text(j, "music", path, s.music);
        // A stage either lists its elements or describes how to draw them. With a fixed list the
        // keys of the other branch are neither required nor read.
        if (const json* fixed = r.Find(j, "fixedElements", path, false))
        {
            if (!fixed->is_array() || fixed->empty())
                return r.Fail(Reader::Join(path, "fixedElements"), "expected a non-empty array of elements");
            // The generator takes a non-empty list as the sign to skip drawing, which is why an
            // empty array is refused above.
            s.fixedElements = *fixed;
        }
        else
        {
            r.Pair(j, "elements", path, s.elements, true);
            r.Pair(j, "spacing", path, s.spacing, true);
            r.Text(j, "focus", path, s.focus);
            if (const json* re = r.Find(j, "reappear", path, false))
                s.reappear = re->is_boolean() && re->get<bool>();
            const json* mix = r.Find(j, "mix", path, true);
            if (mix && (!mix->is_object() || mix->empty()))
                return r.Fail(Reader::Join(path, "mix"), "expected an object of kind weights");
            // A missing mix has already been recorded by Find(), so it only has to be skipped
            // here.
            if (mix)
                for (auto it = mix->begin(); it != mix->end(); ++it)
                {
                    if (!c.kinds.count(it.key()))
                        return r.Fail(Reader::Join(path, "mix"), "unknown element kind '" + it.key() + "'");
                    // Weights are relative and need not add up to 1: 3 and 1 give shares of 75 and
                    // 25 percent while both kinds are within their caps. A weight of 0 is refused;
                    // a kind is left out by not naming it.
                    if (!it->is_number() || it->get<double>() <= 0)
                        return r.Fail(Reader::Join(path, "mix." + it.key()), "expected a weight above 0");
                    s.mix[it.key()] = it->get<double>();
                }
            // The generator takes the focus kind first without looking at the mix, so only this
            // check ties the two together.
            if (!s.focus.empty() && !s.mix.count(s.focus))
                return r.Fail(Reader::Join(path, "focus"), "'" + s.focus + "' is not in the stage's mix");
        }
        // With both ends inside the limits, any radius drawn between them is inside as well. Under
        // the default limits of 0.55 to 0.85 a stage with 0.9 is refused.
        for (double rad : s.radius)
            if (!r.Failed() && (rad < c.radiusLimits[0] || rad > c.radiusLimits[1]))
                return r.Fail(Reader::Join(path, "radius"), "outside radiusLimits");
        c.stages.push_back(std::move(s));
    }
}

void ReadLooks(Reader& r, const json& root, Curve& c)
{
    const json* palettes = r.Find(root, "palettes", "", true);
    if (!palettes)
        return;
    r.Number(*palettes, "hueShiftPerCycle", "palettes", c.hueShiftPerCycle);
    const json* list = r.Find(*palettes, "list", "palettes", true);
    if (!list)
        return;
    // The generator picks palettes by level number modulo the list's size, so an empty list would
    // mean a division by zero. The narratives below are picked the same way.
    if (!list->is_array() || list->empty())
        return r.Fail("palettes.list", "expected a non-empty array");
    for (size_t i = 0; i < list->size() && !r.Failed(); ++i)
    {
        std::string path = "palettes.list[" + std::to_string(i) + "]";
        const json& p = (*list)[i];
        const json* colors = r.Find(p, "colors", path, true);
        if (!colors)
            return;
        // The types are tested before the strings are fetched, because get() throws on a value of
        // another type.
        if (!colors->is_array() || colors->size() != 2 || !(*colors)[0].is_string() ||
            !(*colors)[1].is_string())
            return r.Fail(path + ".colors", "expected two colour strings");
        Palette pal{(*colors)[0].get<std::string>(), (*colors)[1].get<std::string>(), ""};
        r.Text(p, "shadow", path, pal.shadow, true);
        for (const std::string* s : {&pal.color1, &pal.color2, &pal.shadow})
            if (!r.Failed() && !IsHexColor(*s))
                return r.Fail(path, "'" + *s + "' is not a colour of the form #RRGGBB");
        c.palettes.push_back(pal);
    }

    const json* narratives = r.Find(root, "narratives", "", true);
    if (!narratives)
        return;
    if (!narratives->is_array() || narratives->empty())
        return r.Fail("narratives", "expected a non-empty array of titles");
    std::set<std::string> seen;
    for (size_t i = 0; i < narratives->size(); ++i)
    {
        const json& n = (*narratives)[i];
        std::string path = "narratives[" + std::to_string(i) + "]";
        if (!n.is_string() || n.get<std::string>().empty())
            return r.Fail(path, "expected a non-empty string");
        // Titles have to differ because the generator tells repeats apart only by a numeral per
        // round: with 50 titles, level 51 gets the first one followed by "II". A title listed
        // twice would show up twice within one round.
        if (!seen.insert(n.get<std::string>()).second)
            return r.Fail(path, "'" + n.get<std::string>() + "' appears twice");
        c.narratives.push_back(n.get<std::string>());
    }
}
} // namespace

// Faults in the text come back in the result's error, with no value set. The file name serves only
// to label them; nothing is opened here.
CurveResult ParseCurve(const std::string& fileName, const std::string& text)
{
    Reader r(fileName);
    // The last argument turns exceptions off, so broken text yields a discarded value that is
    // tested on the next line.
    json root = json::parse(text, nullptr, false);
    if (root.is_discarded())
        return {std::nullopt, fileName + ": not valid JSON"};
    if (!root.is_object())
        return {std::nullopt, fileName + ": expected a JSON object at the top level"};

    Curve c;
    // The start value repeats the default of Curve::seed. A double holds whole numbers exactly up
    // to 2^53, so seeds up to there arrive unchanged.
    double seed = 1;
    r.Number(root, "seed", "", seed);
    if (seed < 0)
        r.Fail("seed", "must not be negative");
    c.seed = uint64_t(seed);
    r.Integer(root, "levelCount", "", c.levelCount);
    r.Integer(root, "difficultEvery", "", c.difficultEvery);
    r.Number(root, "difficultBoost", "", c.difficultBoost);
    r.Integer(root, "difficultExtraElements", "", c.difficultExtraElements);
    r.Text(root, "difficultMusic", "", c.difficultMusic);
    r.Pair(root, "radiusLimits", "", c.radiusLimits);
    // The level is drawn into the square [-1, 1]², shadow and rim line included.
    if (!r.Failed() &&
        (c.radiusLimits[0] <= 0.3 || c.radiusLimits[1] > 0.85 || c.radiusLimits[0] > c.radiusLimits[1]))
        r.Fail("radiusLimits", "must lie within (0.3, 0.85]");
    // The lookup bypasses Find(), so an explicit null is refused here instead of counting as
    // absent.
    if (auto it = root.find("rerolls"); it != root.end() && !r.Failed())
    {
        if (!it->is_object())
            r.Fail("rerolls", "expected an object of level number to reroll count");
        else
            for (auto& [key, value] : it->items())
            {
                char* end = nullptr;
                // JSON keys are strings, so the level number has to be parsed. The end pointer
                // must reach the terminator: "12" passes, "12a" stops at the letter and is
                // refused.
                long level = std::strtol(key.c_str(), &end, 10);
                // The type test stands before get<int>() so that a value of another type is
                // reported instead of converted.
                if (key.empty() || *end != '\0' || level < 1 || !value.is_number_integer() ||
                    value.get<int>() < 0)
                {
                    r.Fail("rerolls." + key, "expected a level number mapped to a count of at least 0");
                    break;
                }
                // Keys such as "7" and "07" name the same level, and the later one in the file
                // wins.
                c.rerolls[int(level)] = value.get<int>();
            }
    }
    r.Number(root, "elementIntensityJitter", "", c.elementIntensityJitter);
    r.Pair(root, "firstElementDelay", "", c.firstElementDelay);
    r.Pair(root, "positionArc", "", c.positionArc);
    r.Number(root, "positionSpread", "", c.positionSpread);
    // The block may be left out as a whole, but once it is given both of its ranges are required.
    if (const json* ahead = r.Find(root, "elementAhead", "", false))
    {
        r.Pair(*ahead, "easy", "elementAhead", c.elementAhead.easy, true);
        r.Pair(*ahead, "hard", "elementAhead", c.elementAhead.hard, true);
        for (const Span& s : {c.elementAhead.easy, c.elementAhead.hard})
            if (!r.Failed() && (s[0] < 0 || s[1] > 360 || s[0] > s[1]))
                r.Fail("elementAhead", "ranges must lie within [0, 360] degrees, smaller end first");
    }
    r.Pair(root, "elementSeparation", "", c.elementSeparation);
    r.Number(root, "lifespanLaps", "", c.lifespanLaps);
    // These two numbers are an easy and a hard value, not a minimum and a maximum, so each is
    // tested by itself and the first may be the larger.
    if (!r.Failed() &&
        (c.elementSeparation[0] < 0 || c.elementSeparation[1] < 0 || c.elementSeparation[0] > 90 ||
         c.elementSeparation[1] > 90 || c.lifespanLaps < 0 || c.lifespanLaps > 10))
        r.Fail("elementSeparation", "must lie within [0, 90] degrees (and lifespanLaps within [0, 10])");
    r.Integer(root, "maxSpawnedElements", "", c.maxSpawnedElements);
    // Sixteen warning signs fit in the game at once; reappearing elements need some of them.
    if (!r.Failed() && (c.maxSpawnedElements < 1 || c.maxSpawnedElements > 14))
        r.Fail("maxSpawnedElements", "must lie within [1, 14]");
    r.Integer(root, "maxShooters", "", c.maxShooters);
    r.Pair(root, "blinkSpeed", "", c.blinkSpeed);

    if (const json* player = r.Find(root, "player", "", true))
    {
        r.Pair(*player, "scale", "player", c.player.scale, true);
        r.Number(*player, "speedSpread", "player", c.player.speedSpread);
        // The generator fetches these five names with at(), which throws on a missing one, so this
        // list and the one in PlayerJson() must change together.
        if (const json* jump = r.Find(*player, "jump", "player", true))
            for (const char* key : {"timeToApex", "timeToGround", "maxHeight", "terminationVelocity",
                                    "jumpSpeedIncreaseFactor"})
            {
                std::string p = std::string("player.jump.") + key;
                const json* b = r.Find(*jump, key, "player.jump", true);
                if (!b)
                    break;
                ScalarBlend s;
                r.Number(*b, "easy", p, s.easy, true);
                r.Number(*b, "hard", p, s.hard, true);
                // The prefix picks out timeToApex and timeToGround; the other three values may be
                // 0.
                if (!r.Failed() && std::string(key).starts_with("timeTo") && (s.easy <= 0 || s.hard <= 0))
                    r.Fail(p, "must be above 0");
                c.player.jump[key] = s;
            }
    }
    // The kinds must be in place before the caps and the stages, which check their names against
    // them. Each further step is skipped after a fault.
    if (!r.Failed())
        ReadKinds(r, root, c);
    // Without this table no kind has a cap of its own. A cap of 0 keeps a kind out of the weighted
    // draw altogether.
    if (const json* caps = r.Failed() ? nullptr : r.Find(root, "maxPerLevel", "", false))
        for (auto it = caps->begin(); it != caps->end(); ++it)
        {
            if (!c.kinds.count(it.key()))
                r.Fail("maxPerLevel", "unknown element kind '" + it.key() + "'");
            else if (!it->is_number_integer() || it->get<int>() < 0)
                r.Fail("maxPerLevel." + it.key(), "expected a whole number, 0 or more");
            else
                c.maxPerLevel[it.key()] = it->get<int>();
        }
    if (!r.Failed())
        ReadStages(r, root, c);
    if (!r.Failed())
        ReadLooks(r, root, c);
    // Faults noted anywhere above end here, so a partly filled curve does not reach the caller.
    if (r.Failed())
        return {std::nullopt, r.Error()};
    return {std::move(c), {}};
}
} // namespace loopway::tools
