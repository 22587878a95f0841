#pragma once
// The level-file records. Every level is data: "level_info" lists the levels, "level_N" defines one.
// Absent keys take the defaults below; ranges are [a, b] pairs drawn anew at every build.

#include "engine/core/math.h"

#include <optional>
#include <string>
#include <vector>

namespace loopway::Gld
{
/// [a, b]: a float drawn uniformly from the closed interval.
struct FloatRange
{
    float a = 0, b = 0;
    float Draw() const;
};

/// [a, b): an integer drawn uniformly with b excluded (exactly a when a == b).
struct IntRange
{
    int a = 0, b = 0;
    int Draw() const;
};

enum class Difficulty
{
    Normal = 0,
    Difficult = 1,
};

enum class Music
{
    Slow = 0,
    Standard = 1,
    Fast = 2,
};

/// Jump constants of the runner or of an element; gravities and launch speed derive from them.
struct Jump
{
    float timeToApex = 1;
    float timeToGround = 1;
    float maxHeight = 10;
    float terminationVelocity = 0;
    float jumpSpeedIncreaseFactor = 1;
    float jumpDelayInterval = 0.35f;

    // The loader refuses times below 0.01 s; the guard keeps a hand-built record with a zero time
    // from dividing by zero (no gravity rather than infinity).
    float GetRaiseGravity() const { return Gravity(timeToApex); }
    float GetFallGravity() const { return Gravity(timeToGround); }
    float GetJumpVelocity() const
    {
        return timeToApex > 0 ? maxHeight / timeToApex + timeToApex * GetRaiseGravity() * 0.5f : 0.0f;
    }

  private:
    float Gravity(float time) const
    {
        const float squared = time * time;
        return squared > 0 ? 2 * maxHeight / squared : 0.0f;
    }
};

struct LevelInfo
{
    std::optional<std::string> narrative;
    std::string difficulty;
    float radius = 0;
    std::vector<std::string> shapeColor;
    std::optional<std::string> shapeShadowColor;

    Difficulty GetDifficulty() const
    {
        return difficulty == "difficult" ? Difficulty::Difficult : Difficulty::Normal;
    }
    /// Colour k of the pair; k past the pair is a content error and reads as transparent black.
    engine::Color GetShapeColor(size_t k) const;
    engine::Color GetShadowColor() const;
    /// "#RGB", "#RGBA", "#RRGGBB" or "#RRGGBBAA"; anything else is transparent black, silently.
    static engine::Color ColorFromString(const std::string& text);
};

struct LevelsInfo
{
    std::vector<LevelInfo> levels;
};

struct Player
{
    FloatRange speed;
    engine::Vec2 scale{1, 1};
    Jump jump;
};

struct Indicator
{
    float delay = 0;
    FloatRange lifespan{0, 0};
    engine::Vec2 blinkSpeed{0, 0}; // pair: seconds visible, seconds hidden
};

struct Scale
{
    FloatRange width{1, 1};
    std::optional<FloatRange> height; // empty: the width draw is used for both axes
};

struct Reappearance
{
    IntRange count{0, 0};
    FloatRange delay{0, 0};
};

struct Projectile
{
    Scale scale;
    FloatRange shootingInterval{0, 0};
    FloatRange velocity{0, 0};
};

struct GameElement
{
    std::string item;
    int difficulty = 0;
    FloatRange position{0, 360};
    FloatRange movementSpeed{0, 0};
    FloatRange lifespan{0, 0};
    Indicator indicator;
    Scale scale;
    Jump jump;
    Reappearance reappearance;
    Projectile projectile;
};

struct LevelDefinition
{
    Player player;
    std::vector<GameElement> gameElements;
    std::string music = "standard";

    Music GetMusic() const
    {
        if (music == "slow")
            return Music::Slow;
        if (music == "fast")
            return Music::Fast;
        return Music::Standard;
    }
};

/// Parse results: the record, or one message naming the file and the key at fault.
template <typename T> struct ParseResult
{
    std::optional<T> value;
    std::string error;
    bool Ok() const { return value.has_value(); }
};

ParseResult<LevelsInfo> ParseLevelsInfo(const std::string& fileName, const std::string& text);
ParseResult<LevelDefinition> ParseLevelDefinition(const std::string& fileName, const std::string& text);
} // namespace loopway::Gld
