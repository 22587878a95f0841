#include "level/gld.h"

#include "ecs/entity_utils.h"
#include "engine/core/random.h"

#include <nlohmann/json.hpp>

#include <cctype>

namespace loopway::Gld
{
using nlohmann::json;

float FloatRange::Draw() const
{
    return engine::Random::Range(a, b);
}

int IntRange::Draw() const
{
    return a == b ? a : engine::Random::Range(a, b);
}

namespace
{
/// Walks one file's JSON, remembering the first fault with the path of the key it was found at.
class Reader
{
  public:
    explicit Reader(std::string fileName) : mFile(std::move(fileName)) {}

    bool Failed() const { return !mError.empty(); }
    std::string Error() const { return mError; }

    void Fail(const std::string& path, const std::string& what)
    {
        if (mError.empty())
            mError = mFile + ": " + (path.empty() ? std::string("") : path + ": ") + what;
    }

    /// The object under key, or null when absent; a non-object is a fault.
    const json* Object(const json& parent, const char* key, const std::string& path)
    {
        auto it = parent.find(key);
        if (it == parent.end() || it->is_null())
            return nullptr;
        if (!it->is_object())
        {
            Fail(Join(path, key), "expected an object");
            return nullptr;
        }
        return &*it;
    }

    void Float(const json& parent, const char* key, const std::string& path, float& out)
    {
        auto it = parent.find(key);
        if (it == parent.end() || it->is_null())
            return;
        if (!it->is_number())
            return Fail(Join(path, key), "expected a number");
        out = it->get<float>();
    }

    void Int(const json& parent, const char* key, const std::string& path, int& out)
    {
        auto it = parent.find(key);
        if (it == parent.end() || it->is_null())
            return;
        if (!it->is_number())
            return Fail(Join(path, key), "expected a number");
        out = int(it->get<double>());
    }

    void String(const json& parent, const char* key, const std::string& path, std::string& out)
    {
        auto it = parent.find(key);
        if (it == parent.end() || it->is_null())
            return;
        if (!it->is_string())
            return Fail(Join(path, key), "expected a string");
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
        out = it->get<std::string>();
    }

    /// Reads the first two numbers of an array. Returns false when the key is absent.
    /// minEntries 1 lets a caller see a one-entry array and report it itself.
    bool Numbers(const json& parent, const char* key, const std::string& path, std::vector<double>& out)
    {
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
            out.push_back(v.get<double>());
        }
        return true;
    }

    void Range(const json& parent, const char* key, const std::string& path, FloatRange& out)
    {
        std::vector<double> n;
        if (!Numbers(parent, key, path, n))
            return;
        if (n.size() < 2)
            return Fail(Join(path, key),
                        "a range needs two entries [min, max], found " + std::to_string(n.size()));
        out = {float(n[0]), float(n[1])};
    }

    void Range(const json& parent, const char* key, const std::string& path, IntRange& out)
    {
        std::vector<double> n;
        if (!Numbers(parent, key, path, n))
            return;
        if (n.size() < 2)
            return Fail(Join(path, key),
                        "a range needs two entries [min, max), found " + std::to_string(n.size()));
        out = {int(n[0]), int(n[1])};
    }

    void Pair(const json& parent, const char* key, const std::string& path, engine::Vec2& out, bool required)
    {
        std::vector<double> n;
        if (!Numbers(parent, key, path, n))
        {
            if (required && !Failed())
                Fail(Join(path, key), "missing (a pair [x, y] is required)");
            return;
        }
        if (n.size() < 2)
            return Fail(Join(path, key), "a pair needs two entries, found " + std::to_string(n.size()));
        out = {float(n[0]), float(n[1])};
    }

    /// Calls read(element, path) for each entry of the array under key, which must hold objects.
    template <typename Read> void Objects(const json& parent, const char* key, Read read)
    {
        auto it = parent.find(key);
        if (it == parent.end() || it->is_null())
            return;
        if (!it->is_array())
            return Fail(key, "expected an array");
        for (size_t i = 0; i < it->size() && !Failed(); ++i)
        {
            const json& e = (*it)[i];
            std::string path = std::string(key) + "[" + std::to_string(i) + "]";
            if (!e.is_object())
                return Fail(path, "expected an object");
            read(e, path);
        }
    }

    static std::string Join(const std::string& path, const std::string& key)
    {
        return path.empty() ? key : path + "." + key;
    }

  private:
    std::string mFile;
    std::string mError;
};

void ReadJump(Reader& r, const json* j, const std::string& path, Jump& out)
{
    if (!j)
        return;
    r.Float(*j, "timeToApex", path, out.timeToApex);
    r.Float(*j, "timeToGround", path, out.timeToGround);
    r.Float(*j, "maxHeight", path, out.maxHeight);
    r.Float(*j, "terminationVelocity", path, out.terminationVelocity);
    r.Float(*j, "jumpSpeedIncreaseFactor", path, out.jumpSpeedIncreaseFactor);
    r.Float(*j, "jumpDelayInterval", path, out.jumpDelayInterval);
    // Zero times would divide by zero in the derived gravities.
    if (out.timeToApex <= 0)
        r.Fail(Reader::Join(path, "timeToApex"), "must be above 0");
    if (out.timeToGround <= 0)
        r.Fail(Reader::Join(path, "timeToGround"), "must be above 0");
}

void ReadScale(Reader& r, const json* j, const std::string& path, Scale& out)
{
    if (!j)
        return;
    r.Range(*j, "width", path, out.width);
    std::vector<double> n;
    if (r.Numbers(*j, "height", path, n))
    {
        if (n.size() == 1)
            r.Fail(Reader::Join(path, "height"), "a height needs two entries [min, max] or none, found 1");
        else if (n.size() >= 2)
            out.height = FloatRange{float(n[0]), float(n[1])};
    }
}

bool ParseRoot(Reader& r, const std::string& text, json& root)
{
    root = json::parse(text, nullptr, false);
    if (root.is_discarded())
    {
        r.Fail("", "not valid JSON");
        return false;
    }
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
    for (char c : hex)
        if (HexDigit(c) < 0)
            return engine::Color::Clear();
    float ch[4] = {0, 0, 0, 1};
    if (hex.size() == 3 || hex.size() == 4)
    {
        for (size_t i = 0; i < hex.size(); ++i)
            ch[i] = float(HexDigit(hex[i]) * 17) / 255.0f;
    }
    else if (hex.size() == 6 || hex.size() == 8)
    {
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
    return shapeShadowColor ? ColorFromString(*shapeShadowColor) : engine::Color::Clear();
}

ParseResult<LevelsInfo> ParseLevelsInfo(const std::string& fileName, const std::string& text)
{
    Reader r(fileName);
    json root;
    LevelsInfo info;
    if (ParseRoot(r, text, root))
    {
        r.Objects(root, "levels",
                  [&](const json& e, const std::string& path)
                  {
                      LevelInfo level;
                      r.OptionalString(e, "narrative", path, level.narrative);
                      r.String(e, "difficulty", path, level.difficulty);
                      r.Float(e, "radius", path, level.radius);
                      r.OptionalString(e, "shapeShadowColor", path, level.shapeShadowColor);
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
                              level.shapeColor.push_back(c.get<std::string>());
                          }
                      info.levels.push_back(std::move(level));
                  });
    }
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
        const json* player = r.Object(root, "player", "");
        if (!player && !r.Failed())
            r.Fail("player", "missing (the runner's speed and scale are required)");
        if (player)
        {
            std::vector<double> n;
            if (!r.Numbers(*player, "speed", "player", n))
            {
                if (!r.Failed())
                    r.Fail("player.speed", "missing (a range [min, max] is required)");
            }
            else if (n.size() < 2)
                r.Fail("player.speed",
                       "a range needs two entries [min, max], found " + std::to_string(n.size()));
            else
                def.player.speed = {float(n[0]), float(n[1])};
            r.Pair(*player, "scale", "player", def.player.scale, true);
            ReadJump(r, r.Object(*player, "jump", "player"), "player.jump", def.player.jump);
        }
        r.Objects(root, "gameElements",
                  [&](const json& e, const std::string& path)
                  {
                      GameElement g;
                      r.String(e, "item", path, g.item);
                      if (!r.Failed() && EntityUtils::GetEntityTypeFromString(g.item) < 0)
                          r.Fail(Reader::Join(path, "item"),
                                 g.item.empty() ? std::string("missing (the element kind is required)")
                                                : "unknown element kind '" + g.item + "'");
                      r.Int(e, "difficulty", path, g.difficulty);
                      r.Range(e, "position", path, g.position);
                      r.Range(e, "movementSpeed", path, g.movementSpeed);
                      r.Range(e, "lifespan", path, g.lifespan);
                      if (const json* ind = r.Object(e, "indicator", path))
                      {
                          std::string p = path + ".indicator";
                          r.Float(*ind, "delay", p, g.indicator.delay);
                          r.Range(*ind, "lifespan", p, g.indicator.lifespan);
                          r.Pair(*ind, "blinkSpeed", p, g.indicator.blinkSpeed, false);
                      }
                      ReadScale(r, r.Object(e, "scale", path), path + ".scale", g.scale);
                      ReadJump(r, r.Object(e, "jump", path), path + ".jump", g.jump);
                      if (const json* re = r.Object(e, "reappearance", path))
                      {
                          std::string p = path + ".reappearance";
                          r.Range(*re, "count", p, g.reappearance.count);
                          r.Range(*re, "delay", p, g.reappearance.delay);
                      }
                      if (const json* pr = r.Object(e, "projectile", path))
                      {
                          std::string p = path + ".projectile";
                          ReadScale(r, r.Object(*pr, "scale", p), p + ".scale", g.projectile.scale);
                          r.Range(*pr, "shootingInterval", p, g.projectile.shootingInterval);
                          r.Range(*pr, "velocity", p, g.projectile.velocity);
                      }
                      def.gameElements.push_back(std::move(g));
                  });
    }
    if (r.Failed())
        return {std::nullopt, r.Error()};
    return {std::move(def), {}};
}
} // namespace loopway::Gld
