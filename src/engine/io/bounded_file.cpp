/*
 * Loads a file into memory under a byte cap and reports failures as text. ReadBoundedFile first
 * rejects by file type and size without opening anything, then reads in chunks and counts again as
 * it goes. Each failure returns at once with Error set and Text empty.
 */
#include "engine/io/bounded_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>

namespace loopway::engine
{
std::string DescribeBytes(std::size_t bytes)
{
    // Only exact multiples take the larger unit, so nothing is rounded: 1536 leaves 512 over 1024
    // and prints as "1536 bytes".
    if (bytes >= (std::size_t(1) << 20) && bytes % (std::size_t(1) << 20) == 0)
        return std::to_string(bytes >> 20) + " MiB";
    if (bytes >= 1024 && bytes % 1024 == 0)
        return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + " bytes";
}

BoundedRead ReadBoundedFile(const std::filesystem::path& path, std::size_t maxBytes)
{
    BoundedRead result;
    const std::string name = "'" + path.string() + "'";
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status))
    {
        result.Error = name + ": no such file";
        return result;
    }
    if (std::filesystem::is_directory(status))
    {
        result.Error = name + " is a directory, not a file";
        return result;
    }
    // Must come before fopen, since opening a pipe for reading can block until a writer appears.
    if (!std::filesystem::is_regular_file(status))
    {
        result.Error = name + " is not a regular file (a device, a pipe or a socket)";
        return result;
    }
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    // A failed size query is let through, as the read loop enforces the same cap.
    if (!ec && size > maxBytes)
    {
        result.Error = name + " is larger than " + DescribeBytes(maxBytes);
        return result;
    }
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file)
    {
        result.Error = name + ": cannot open: " + std::strerror(errno);
        return result;
    }
    // The cap holds while reading too: a file that grows after the size check is refused all the same.
    std::string text;
    char buffer[16384];
    while (true)
    {
        const std::size_t got = std::fread(buffer, 1, sizeof buffer, file.get());
        if (got == 0)
            break;
        // Tested before appending, so text never exceeds maxBytes; a file of exactly maxBytes
        // passes.
        if (text.size() + got > maxBytes)
        {
            result.Error = name + " is larger than " + DescribeBytes(maxBytes);
            return result;
        }
        text.append(buffer, got);
    }
    // fread returns 0 at the end and on failure alike; ferror tells them apart, so a partial text
    // is not returned as whole.
    if (std::ferror(file.get()))
    {
        result.Error = name + ": cannot read: " + std::strerror(errno);
        return result;
    }
    result.Text = std::move(text);
    return result;
}
} // namespace loopway::engine
