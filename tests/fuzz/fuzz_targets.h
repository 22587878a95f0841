#pragma once
// The fuzz targets: each takes one input (the bytes of a file or of a stored value) through the
// reader the game uses for it. A target returns normally for every input; a fault shows as a
// sanitizer report, an assert or an uncaught exception. Built into the libFuzzer programs (fuzz
// preset) and into the replay driver that runs the kept corpus with every test run.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace loopway::fuzz
{
struct Target
{
    std::string_view Name;
    void (*Run)(std::string_view input);
};

/// Every target, by name (the corpus folder of each is tests/fuzz/corpus/<name>).
std::span<const Target> Targets();
/// The target called `name`, or null.
const Target* FindTarget(std::string_view name);
/// Silences the game's log and installs a fresh in-memory store; called once per process.
void Prepare();
} // namespace loopway::fuzz
