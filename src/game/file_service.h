#pragma once
// Text files by name. Readers are asked newest first, so a reader added later can replace a file
// packaged with the game; the game itself registers only the packaged-files reader.

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace loopway
{
class FileReader
{
  public:
    virtual ~FileReader() = default;
    /// The file's text, or nullopt when this reader does not have it.
    virtual std::optional<std::string> ReadFile(const std::string& filename) = 0;
};

/// Reads the text assets packaged with the game (assets/<name>.json).
class DefaultFileReader final : public FileReader
{
  public:
    std::optional<std::string> ReadFile(const std::string& filename) override;
};

class FileService
{
  public:
    static void AddFileReader(std::shared_ptr<FileReader> reader);
    /// Asks the readers from the last added to the first; nullopt when none has the file.
    static std::optional<std::string> ReadFile(const std::string& filename);
    /// Back to the single packaged-files reader (tests).
    static void ResetReaders();

  private:
    static std::vector<std::shared_ptr<FileReader>>& Readers();
};
} // namespace loopway
