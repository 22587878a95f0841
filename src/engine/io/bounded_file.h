#pragma once
// Reading a whole input file with a size cap. Files named on the command line or found in the assets
// folder are outside input: a device (/dev/zero), a directory or a file of gigabytes must be refused
// with one clear error, not read until the memory runs out.

#include <cstddef>
#include <filesystem>
#include <string>

namespace loopway::engine
{
/// The outcome of a capped read: Text when Error is empty, otherwise a one-line fault naming the
/// file ("'x.txt' is a directory, not a file", "'x.txt' is larger than 1 MiB", ...).
struct BoundedRead
{
    std::string Text;
    std::string Error;
    bool Ok() const { return Error.empty(); }
};

/// Reads `path` whole when it is a regular file of at most `maxBytes` bytes. The size is checked
/// before and while reading, so a file that grows while it is read is refused too.
BoundedRead ReadBoundedFile(const std::filesystem::path& path, std::size_t maxBytes);

/// "1 MiB", "64 KiB", "300 bytes": a cap as a player reads it.
std::string DescribeBytes(std::size_t bytes);
} // namespace loopway::engine
