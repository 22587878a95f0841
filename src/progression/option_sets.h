#pragma once
// The remotely chosen option sets (revives, coins, the mission), started the same way by every mode
// that plays: the whole game, a single headless level and the verifier's runs.

namespace loopway
{
/// Loads each option-set file over the built-in set it starts with (a broken file is reported and
/// the built-in set stays).
void LoadOptionSets();
} // namespace loopway
