#pragma once
// The players a level is tried with: the bot at its two skills, and blind players that never look
// at the track (no input at all; a tap every T seconds; a touch held from the start). A level that a
// blind player wins plays itself.
//
// Names: "perfect", "human", "none", "hold", "tapT" with T in seconds (e.g. "tap0.3").

#include "platform/headless/input_script.h"

#include <optional>
#include <string>
#include <vector>

namespace loopway::app
{
struct TestPlayer
{
    enum class Kind
    {
        Perfect,
        Human,
        None,
        Hold,
        Tap,
    };
    Kind What = Kind::Perfect;
    double TapEvery = 0; // seconds between taps (Tap)
    std::string Name;

    bool IsBot() const { return What == Kind::Perfect || What == Kind::Human; }
    /// The touches of a blind player over `seconds` of play (empty for the bots and for None).
    platform::InputScript Script(double seconds) const;
};

/// Length of a blind player's tap, seconds.
inline constexpr double BLIND_TAP_SECONDS = 0.1;

/// One player from its name; nothing for an unknown name or a tap interval outside 0.05-60 s.
std::optional<TestPlayer> ParseTestPlayer(const std::string& name);
/// A comma list of names; false with a message naming the fault.
bool ParseTestPlayers(const std::string& text, std::vector<TestPlayer>& players, std::string& error);
/// The blind players the verifier uses: none, a tap every 0.3 … 1.2 s in steps of 0.1, hold.
std::vector<TestPlayer> BlindPlayers();
} // namespace loopway::app
