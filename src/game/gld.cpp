/*
 * Turns the JSON text of the level files into range-checked records, and draws random values and
 * colours from such records. Each parse function creates one Reader, which looks keys up, checks
 * type and interval, and keeps the first fault it meets. A key that is absent or refused leaves
 * its target untouched, so the defaults set in the records survive. Helpers for nested objects
 * take the same Reader plus the dotted path so far, which lets a message name the exact key. A
 * recorded fault discards the whole record at the end, so a caller gets either a complete record
 * or an error text.
 */
#include "game/gld.h"

#include "ecs/entity_utils.h"
#include "engine/core/random.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace loopway::Gld
{
using nlohmann::json;

float FloatRange::Draw() const
{
    return engine::Random::Range(a, b);
}

int IntRange::Draw() const
{
    // With b excluded, [a, a) holds no integer, so equal ends are answered without asking the
    // generator.
    return a == b ? a : engine::Random::Range(a, b);
}

namespace
{
/// The closed interval a number of one key must lie in; values outside are refused with the interval.
struct Limits
{
    // Both ends are allowed values. The unit serves only the error message; nothing is converted
    // by it.
    double min, max;
    const char* unit;
};

// Wide enough for any level worth playing, narrow enough that nothing overflows a float, a wrapped
// angle or an int on the way into the simulation.
constexpr Limits RADIUS{0.01, 100, "plane units"};
// Negative speeds pass this interval. ParseLevelDefinition() adds a second check that refuses
// ranges crossing zero or coming too near it.
constexpr Limits RUNNER_SPEED{-3600, 3600, "degrees per second"};
constexpr Limits ANGULAR_SPEED{-3600, 3600, "degrees per second"};
constexpr Limits ANGLE{-3600, 3600, "degrees"};
constexpr Limits SIZE{0.001, 100, "plane units"};
// The upper end is one day: 24 * 3600 = 86400.
constexpr Limits SECONDS{0, 86400, "seconds"};
constexpr Limits JUMP_TIME{0.01, 60, "seconds"};
constexpr Limits HEIGHT{0, 100, "plane units"};
constexpr Limits VELOCITY{0, 1000, "plane units per second"};
constexpr Limits FACTOR{0, 100, "times"};
// Applied to both ends of an integer range, before they are cut to int.
constexpr Limits COUNT{0, 1000, "times"};
constexpr Limits DIFFICULTY{0, 100, "steps"};
// Below this the runner would take hours to paint a circle: a level that never ends.
constexpr double MIN_RUNNER_SPEED = 1;
// Counted in bytes of UTF-8, so a text of four-byte characters reaches the limit after 64 of them.
constexpr size_t MAX_STRING_BYTES = 256;

std::string Number(double value)
{
    // Nine significant digits without trailing zeros: 3600 prints as "3600" and 0.01 as "0.01".
    // The longest result, with sign, point and exponent, fits the buffer with room to spare.
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

/// Walks one file's JSON, remembering the first fault with the path of the key it was found at.
class Reader
{
  public:
    explicit Reader(std::string fileName) : mFile(std::move(fileName)) {}

    // An empty mError stands for "no fault". This works because Fail() always stores at least the
    // ": " after the file name.
    bool Failed() const { return !mError.empty(); }
    std::string Error() const { return mError; }

    void Fail(const std::string& path, const std::string& what)
    {
        // Later faults are ignored, so the message names the first one in reading order. File
        // "level_3" with path "player.speed" gives "level_3: player.speed: ..."; an empty path,
        // used for faults of the whole document, gives "level_3: ...".
        if (mError.empty())
            mError = mFile + ": " + (path.empty() ? std::string("") : path + ": ") + what;
    }

    /// The object under key, or null when absent; a non-object is a fault.
    const json* Object(const json& parent, const char* key, const std::string& path)
    {
        // An explicit null is treated like an absent key, here and in the other readers. The
        // returned pointer refers into the parsed tree, so it is valid only while the root value
        // lives unchanged.
        auto it = parent.find(key);
        if (it == parent.end() || it->is_null())
            return nullptr;
        if (!it->is_object())
        {
            // Null is returned for a fault as well as for an absent key; a caller that requires
            // the object tells the two apart with Failed().
            Fail(Join(path, key), "expected an object");
            return nullptr;
        }
        return &*it;
    }

    /// True when `value` is finite and inside `limits`; otherwise reports it under `path`.
    bool Within(const std::string& path, double value, const Limits& limits)
    {
        if (std::isfinite(value) && value >= limits.min && value <= limits.max)
            return true;
        Fail(path, Number(value) + " is outside the allowed range [" + Number(limits.min) + ", " +
                       Number(limits.max) + "] (" + limits.unit + ")");
        return false;
    }

    void Float(const json& parent, const char* key, const std::string& path, float& out, const Limits& limits)
    {
        auto it = parent.find(key);
        if (it == parent.end() || it->is_null())
            return;
        if (!it->is_number())
            return Fail(Join(path, key), "expected a number");
        // The value is checked as a double and narrowed only afterwards, so a huge number is
        // refused before it could overflow the float.
        const double value = it->get<double>();
        if (Within(Join(path, key), value, limits))
            out = float(value);
    }

    void Int(const json& parent, const char* key, const std::string& path, int& out, const Limits& limits)
    {
        auto it = parent.find(key);
        if (it == parent.end() || it->is_null())
            return;
        if (!it->is_number())
            return Fail(Join(path, key), "expected a number");
        // Reading through double accepts fractions, which the cast below cuts toward zero: 2.9 is
        // stored as 2. The interval check comes first, because converting a double outside the
        // range of int is undefined.
        const double value = it->get<double>();
        if (Within(Join(path, key), value, limits))
            out = int(value);
    }

    void String(const json& parent, const char* key, const std::string& path, std::string& out)
    {
        auto it = parent.find(key);
        if (it == parent.end() || it->is_null())
            return;
        if (!it->is_string())
            return Fail(Join(path, key), "expected a string");
        // The length check has to follow the type check, since TooLong() takes a string reference
        // that the JSON library refuses to give for other types.
        if (TooLong(Join(path, key), *it))
            return;
        out = it->get<std::string>();
    }

    void OptionalString(const json& parent, const char* key, const std::string& path,
                        std::optional<std::string>& out)
    {
        auto it = parent.find(key);
        if (it == parent.end() || it->is_null())
            return;
        if (!it->is_string())
            return Fail(Join(path, key), "expected a string");
        if (TooLong(Join(path, key), *it))
            return;
        // A present but empty string still fills the optional, so it stays distinct from an absent
        // key.
        out = it->get<std::string>();
    }

    /// Names, colours and kinds are short; a long text is a broken file, not a name to carry around.
    bool TooLong(const std::string& path, const json& text)
    {
        const size_t size = text.get_ref<const std::string&>().size();
        if (size <= MAX_STRING_BYTES)
            return false;
        Fail(path, std::to_string(size) + " bytes of text, longer than the " +
                       std::to_string(MAX_STRING_BYTES) + " allowed");
        return true;
    }

    /// Reads the first two numbers of an array. Returns false when the key is absent.
    /// minEntries 1 lets a caller see a one-entry array and report it itself.
    bool Numbers(const json& parent, const char* key, const std::string& path, std::vector<double>& out)
    {
        // Cleared first, so a reused vector holds nothing from an earlier key. The result is false
        // after a fault too, and then the vector may be partly filled; use it only when the result
        // is true.
        out.clear();
        auto it = parent.find(key);
        if (it == parent.end() || it->is_null())
            return false;
        if (!it->is_array())
        {
            Fail(Join(path, key), "expected an array of numbers");
            return false;
        }
        for (const auto& v : *it)
        {
            if (!v.is_number())
            {
                Fail(Join(path, key), "expected an array of numbers");
                return false;
            }
            // Every entry is collected, so the callers' messages can quote the array's real
            // length. An empty array returns true with nothing in the vector.
            out.push_back(v.get<double>());
        }
        return true;
    }

    /// Both read entries of a range or pair inside `limits` (entries past the second are not read).
    bool BothWithin(const std::string& path, const std::vector<double>& n, const Limits& limits)
    {
        // Needs at least two entries; callers check the size before calling. The second entry is
        // not examined when the first is refused.
        return Within(path + "[0]", n[0], limits) && Within(path + "[1]", n[1], limits);
    }

    void Range(const json& parent, const char* key, const std::string& path, FloatRange& out,
               const Limits& limits)
    {
        // The target is assigned in one step after both ends pass, so a refused range never leaves
        // half of itself behind.
        std::vector<double> n;
        if (!Numbers(parent, key, path, n))
            return;
        if (n.size() < 2)
            return Fail(Join(path, key),
                        "a range needs two entries [min, max], found " + std::to_string(n.size()));
        if (BothWithin(Join(path, key), n, limits))
            out = {float(n[0]), float(n[1])};
    }

    void Range(const json& parent, const char* key, const std::string& path, IntRange& out,
               const Limits& limits)
    {
        // The ends are cut toward zero before any draw: [1.5, 3.9] is stored as {1, 3} and then
        // draws 1 or 2.
        std::vector<double> n;
        if (!Numbers(parent, key, path, n))
            return;
        if (n.size() < 2)
            return Fail(Join(path, key),
                        "a range needs two entries [min, max), found " + std::to_string(n.size()));
        if (BothWithin(Join(path, key), n, limits))
            out = {int(n[0]), int(n[1])};
    }

    void Pair(const json& parent, const char* key, const std::string& path, engine::Vec2& out, bool required,
              const Limits& limits)
    {
        std::vector<double> n;
        if (!Numbers(parent, key, path, n))
        {
            // Numbers() answers false for an absent key and for a malformed one. Only the absent
            // key should be called missing; the malformed one has already been reported.
            if (required && !Failed())
                Fail(Join(path, key), "missing (a pair [x, y] is required)");
            return;
        }
        if (n.size() < 2)
            return Fail(Join(path, key), "a pair needs two entries, found " + std::to_string(n.size()));
        if (BothWithin(Join(path, key), n, limits))
            out = {float(n[0]), float(n[1])};
    }

    /// Calls read(element, path) for each entry of the array under key, which must hold objects.
    template <typename Read> void Objects(const json& parent, const char* key, Read read)
    {
        // The key alone starts the path, which suits arrays directly under the root. An absent
        // array is no fault and simply yields no calls.
        auto it = parent.find(key);
        if (it == parent.end() || it->is_null())
            return;
        if (!it->is_array())
            return Fail(key, "expected an array");
        // Testing Failed() in the condition ends the walk after the first faulty entry. If a fault
        // was recorded before the call, no entry is read.
        for (size_t i = 0; i < it->size() && !Failed(); ++i)
        {
            const json& e = (*it)[i];
            // The third entry of "gameElements" gets the path "gameElements[2]", and a key inside
            // it reads "gameElements[2].scale.width".
            std::string path = std::string(key) + "[" + std::to_string(i) + "]";
            if (!e.is_object())
                return Fail(path, "expected an object");
            read(e, path);
        }
    }

    static std::string Join(const std::string& path, const std::string& key)
    {
        // An empty path means the root, where the key stands alone without a leading dot.
        return path.empty() ? key : path + "." + key;
    }

  private:
    std::string mFile;
    std::string mError;
};

void ReadJump(Reader& r, const json* j, const std::string& path, Jump& out)
{
    // Null means the key was absent or already reported, and the record keeps its defaults.
    if (!j)
        return;
    // The times are squared under a division in the derived gravities: they keep a floor.
    r.Float(*j, "timeToApex", path, out.timeToApex, JUMP_TIME);
    r.Float(*j, "timeToGround", path, out.timeToGround, JUMP_TIME);
    // Height and time meet in the gravity 2 * maxHeight / time². The defaults give 2 * 10 / 1 =
    // 20. The extremes allowed here, height 100 and time 0.01, give 200 / 0.0001 = 2000000, which
    // a float still holds.
    r.Float(*j, "maxHeight", path, out.maxHeight, HEIGHT);
    r.Float(*j, "terminationVelocity", path, out.terminationVelocity, VELOCITY);
    r.Float(*j, "jumpSpeedIncreaseFactor", path, out.jumpSpeedIncreaseFactor, FACTOR);
    r.Float(*j, "jumpDelayInterval", path, out.jumpDelayInterval, SECONDS);
}

void ReadScale(Reader& r, const json* j, const std::string& path, Scale& out)
{
    if (!j)
        return;
    r.Range(*j, "width", path, out.width, SIZE);
    // Height is read by hand because its absence has a meaning: the optional stays empty and the
    // width draw serves both axes. An empty array has the same effect, matching neither branch
    // below.
    std::vector<double> n;
    if (r.Numbers(*j, "height", path, n))
    {
        if (n.size() == 1)
            r.Fail(Reader::Join(path, "height"), "a height needs two entries [min, max] or none, found 1");
        else if (n.size() >= 2 && r.BothWithin(Reader::Join(path, "height"), n, SIZE))
            out.height = FloatRange{float(n[0]), float(n[1])};
    }
}

bool ParseRoot(Reader& r, const std::string& text, json& root)
{
    // The last argument turns exceptions off, so broken text comes back as a discarded value to be
    // tested instead of a throw.
    root = json::parse(text, nullptr, false);
    if (root.is_discarded())
    {
        r.Fail("", "not valid JSON");
        return false;
    }
    // The readers look keys up with find(), which finds nothing in an array or a number. Without
    // this check such a file would look like one whose keys are all absent.
    if (!root.is_object())
    {
        r.Fail("", "expected a JSON object at the top level");
        return false;
    }
    return true;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    // The cast to unsigned char is needed because tolower() is undefined for negative values,
    // which a plain char can hold for non-ASCII bytes.
    c = char(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}
} // namespace

engine::Color LevelInfo::ColorFromString(const std::string& text)
{
    if (text.size() < 2 || text[0] != '#')
        return engine::Color::Clear();
    std::string hex = text.substr(1);
    // All digits are checked before any is used, so the arithmetic below never meets the -1 of
    // HexDigit().
    for (char c : hex)
        if (HexDigit(c) < 0)
            return engine::Color::Clear();
    // Alpha starts at 1, so the forms without an alpha part come out opaque.
    float ch[4] = {0, 0, 0, 1};
    if (hex.size() == 3 || hex.size() == 4)
    {
        // Multiplying by 17 doubles the digit, since d * 17 = d * 16 + d. "#F80" gives 255, 136
        // and 0, the same as "#FF8800".
        for (size_t i = 0; i < hex.size(); ++i)
            ch[i] = float(HexDigit(hex[i]) * 17) / 255.0f;
    }
    else if (hex.size() == 6 || hex.size() == 8)
    {
        // Two digits make one channel: in "#FF8000" the pair "80" is 8 * 16 + 0 = 128, and 128 /
        // 255 is about 0.502.
        for (size_t i = 0; i < hex.size() / 2; ++i)
            ch[i] = float(HexDigit(hex[2 * i]) * 16 + HexDigit(hex[2 * i + 1])) / 255.0f;
    }
    else
    {
        return engine::Color::Clear();
    }
    return {ch[0], ch[1], ch[2], ch[3]};
}

engine::Color LevelInfo::GetShapeColor(size_t k) const
{
    return k < shapeColor.size() ? ColorFromString(shapeColor[k]) : engine::Color::Clear();
}

engine::Color LevelInfo::GetShadowColor() const
{
    // An absent colour and an unreadable one give the same result, transparent black.
    return shapeShadowColor ? ColorFromString(*shapeShadowColor) : engine::Color::Clear();
}

ParseResult<LevelsInfo> ParseLevelsInfo(const std::string& fileName, const std::string& text)
{
    Reader r(fileName);
    json root;
    LevelsInfo info;
    if (ParseRoot(r, text, root))
    {
        // A file without "levels" parses successfully into an empty list.
        r.Objects(root, "levels",
                  [&](const json& e, const std::string& path)
                  {
                      // Fresh for each entry, so no value carries over from the level before.
                      LevelInfo level;
                      r.OptionalString(e, "narrative", path, level.narrative);
                      r.String(e, "difficulty", path, level.difficulty);
                      r.Float(e, "radius", path, level.radius, RADIUS);
                      r.OptionalString(e, "shapeShadowColor", path, level.shapeShadowColor);
                      // Only the count, type and length of the colours are checked here. Their
                      // spelling is not: a misspelt colour loads and reads as transparent black
                      // later. Entries past the second are checked and kept as well.
                      auto colors = e.find("shapeColor");
                      // Every level paints with two colours; a level without them is refused here
                      // rather than failing later in the middle of a run.
                      if (colors == e.end() || !colors->is_array() || colors->size() < 2)
                          r.Fail(Reader::Join(path, "shapeColor"), "needs two colour strings");
                      else
                          for (const auto& c : *colors)
                          {
                              if (!c.is_string())
                              {
                                  r.Fail(Reader::Join(path, "shapeColor"), "expected colour strings");
                                  break;
                              }
                              if (r.TooLong(Reader::Join(path, "shapeColor"), c))
                                  break;
                              level.shapeColor.push_back(c.get<std::string>());
                          }
                      // A faulty level is appended too, but it never gets out: the Failed() test
                      // at the end drops the whole list.
                      info.levels.push_back(std::move(level));
                  });
    }
    // One fault anywhere refuses the entire file, so no caller sees a list with levels left out.
    if (r.Failed())
        return {std::nullopt, r.Error()};
    return {std::move(info), {}};
}

ParseResult<LevelDefinition> ParseLevelDefinition(const std::string& fileName, const std::string& text)
{
    Reader r(fileName);
    json root;
    LevelDefinition def;
    if (ParseRoot(r, text, root))
    {
        r.String(root, "music", "", def.music);
        // A "player" that is not an object also gives null, but has then been reported, so the
        // test below adds "missing" only for an absent key.
        const json* player = r.Object(root, "player", "");
        if (!player && !r.Failed())
            r.Fail("player", "missing (the runner's speed and scale are required)");
        if (player)
        {
            // Speed does not go through Range() because it is required and its ends have a rule of
            // their own. [90, 120] and [-120, -90] pass; [-5, 5] changes sign and [0.5, 90] has an
            // end below 1, so both are refused.
            std::vector<double> n;
            if (!r.Numbers(*player, "speed", "player", n))
            {
                if (!r.Failed())
                    r.Fail("player.speed", "missing (a range [min, max] is required)");
            }
            else if (n.size() < 2)
                r.Fail("player.speed",
                       "a range needs two entries [min, max], found " + std::to_string(n.size()));
            else if (r.BothWithin("player.speed", n, RUNNER_SPEED))
            {
                // The run direction forces the sign, so a range across 0 could draw a runner that
                // stands still and a level that never ends.
                if (std::min(std::abs(n[0]), std::abs(n[1])) < MIN_RUNNER_SPEED || (n[0] < 0) != (n[1] < 0))
                    r.Fail("player.speed",
                           "[" + Number(n[0]) + ", " + Number(n[1]) + "] must keep one sign and at least " +
                               Number(MIN_RUNNER_SPEED) + " degree per second (the runner would stop)");
                else
                    def.player.speed = {float(n[0]), float(n[1])};
            }
            // Scale is required, so the record's default of 1 by 1 never stands in for a missing
            // key. The jump is optional and may keep its defaults.
            r.Pair(*player, "scale", "player", def.player.scale, true, SIZE);
            ReadJump(r, r.Object(*player, "jump", "player"), "player.jump", def.player.jump);
        }
        r.Objects(root, "gameElements",
                  [&](const json& e, const std::string& path)
                  {
                      // Starts from the record's defaults: an element that gives only its item may
                      // appear anywhere from 0 to 360 degrees.
                      GameElement g;
                      r.String(e, "item", path, g.item);
                      // The kind is checked at load, where the message can still name the file and
                      // the entry. A negative type means the name is unknown. An empty string in
                      // the file is reported as missing, like an absent key.
                      if (!r.Failed() && EntityUtils::GetEntityTypeFromString(g.item) < 0)
                          r.Fail(Reader::Join(path, "item"),
                                 g.item.empty() ? std::string("missing (the element kind is required)")
                                                : "unknown element kind '" + g.item + "'");
                      r.Int(e, "difficulty", path, g.difficulty, DIFFICULTY);
                      r.Range(e, "position", path, g.position, ANGLE);
                      // Elements move in degrees per second, negative values included, while the
                      // projectile velocity below is in plane units per second and cannot be
                      // negative.
                      r.Range(e, "movementSpeed", path, g.movementSpeed, ANGULAR_SPEED);
                      r.Range(e, "lifespan", path, g.lifespan, SECONDS);
                      if (const json* ind = r.Object(e, "indicator", path))
                      {
                          // Each nested object extends the path, so a bad delay is reported as
                          // "gameElements[0].indicator.delay" and not confused with the delay
                          // under "reappearance".
                          std::string p = path + ".indicator";
                          r.Float(*ind, "delay", p, g.indicator.delay, SECONDS);
                          r.Range(*ind, "lifespan", p, g.indicator.lifespan, SECONDS);
                          r.Pair(*ind, "blinkSpeed", p, g.indicator.blinkSpeed, false, SECONDS);
                      }
                      ReadScale(r, r.Object(e, "scale", path), path + ".scale", g.scale);
                      ReadJump(r, r.Object(e, "jump", path), path + ".jump", g.jump);
                      if (const json* re = r.Object(e, "reappearance", path))
                      {
                          std::string p = path + ".reappearance";
                          // The upper end is excluded when drawn: [1, 4] gives 1, 2 or 3, and [2,
                          // 2] gives exactly 2.
                          r.Range(*re, "count", p, g.reappearance.count, COUNT);
                          r.Range(*re, "delay", p, g.reappearance.delay, SECONDS);
                      }
                      if (const json* pr = r.Object(e, "projectile", path))
                      {
                          std::string p = path + ".projectile";
                          ReadScale(r, r.Object(*pr, "scale", p), p + ".scale", g.projectile.scale);
                          r.Range(*pr, "shootingInterval", p, g.projectile.shootingInterval, SECONDS);
                          r.Range(*pr, "velocity", p, g.projectile.velocity, VELOCITY);
                      }
                      def.gameElements.push_back(std::move(g));
                  });
    }
    // Checked once, after everything was read, because the read methods record a fault without
    // stopping the caller. A definition that is returned has therefore passed all the checks
    // above.
    if (r.Failed())
        return {std::nullopt, r.Error()};
    return {std::move(def), {}};
}
} // namespace loopway::Gld
