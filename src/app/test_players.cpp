#include "app/test_players.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace loopway::app
{
platform::InputScript TestPlayer::Script(double seconds) const
{
    using platform::ScriptedTouch;
    platform::InputScript script;
    if (What == Kind::Hold)
        script.Events.push_back({ScriptedTouch::Kind::Press, 0.0});
    else if (What == Kind::Tap)
        for (int k = 1; k * TapEvery < seconds; ++k)
        {
            const double at = k * TapEvery;
            script.Events.push_back({ScriptedTouch::Kind::Press, at});
            script.Events.push_back({ScriptedTouch::Kind::Release, at + BLIND_TAP_SECONDS});
        }
    return script;
}

std::optional<TestPlayer> ParseTestPlayer(const std::string& name)
{
    TestPlayer p;
    p.Name = name;
    if (name == "perfect")
        p.What = TestPlayer::Kind::Perfect;
    else if (name == "human")
        p.What = TestPlayer::Kind::Human;
    else if (name == "none")
        p.What = TestPlayer::Kind::None;
    else if (name == "hold")
        p.What = TestPlayer::Kind::Hold;
    else if (name.rfind("tap", 0) == 0 && name.size() > 3)
    {
        const char* text = name.c_str() + 3;
        char* end = nullptr;
        const double every = std::strtod(text, &end);
        // The tap must end before the next one starts.
        if (*end != '\0' || !std::isfinite(every) || every < 0.05 || every > 60 || every <= BLIND_TAP_SECONDS)
            return std::nullopt;
        p.What = TestPlayer::Kind::Tap;
        p.TapEvery = every;
    }
    else
        return std::nullopt;
    return p;
}

bool ParseTestPlayers(const std::string& text, std::vector<TestPlayer>& players, std::string& error)
{
    players.clear();
    size_t pos = 0;
    while (true)
    {
        const size_t comma = text.find(',', pos);
        const std::string name =
            text.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
        auto player = ParseTestPlayer(name);
        if (!player)
        {
            error = "--players: '" + name +
                    "' is not a player (perfect, human, none, hold or tapT, T in seconds)";
            return false;
        }
        players.push_back(*player);
        if (comma == std::string::npos)
            return true;
        pos = comma + 1;
    }
}

std::vector<TestPlayer> BlindPlayers()
{
    std::vector<TestPlayer> players{*ParseTestPlayer("none")};
    for (int tenths = 3; tenths <= 12; ++tenths)
    {
        char name[16];
        std::snprintf(name, sizeof name, "tap%g", tenths / 10.0);
        players.push_back(*ParseTestPlayer(name));
    }
    players.push_back(*ParseTestPlayer("hold"));
    return players;
}
} // namespace loopway::app
