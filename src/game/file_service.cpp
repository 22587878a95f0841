/*
 * Looks texts up by name through one process-wide list of readers, which starts with the
 * packaged-files reader and is walked backwards.
 */
#include "game/file_service.h"

#include "engine/io/resources.h"

namespace loopway
{
std::optional<std::string> DefaultFileReader::ReadFile(const std::string& filename)
{
    return engine::Resources::LoadText(filename);
}

std::vector<std::shared_ptr<FileReader>>& FileService::Readers()
{
    static std::vector<std::shared_ptr<FileReader>> readers{std::make_shared<DefaultFileReader>()};
    return readers;
}

void FileService::AddFileReader(std::shared_ptr<FileReader> reader)
{
    // A null reader is dropped here because ReadFile() dereferences each entry.
    if (reader)
        Readers().push_back(std::move(reader));
}

std::optional<std::string> FileService::ReadFile(const std::string& filename)
{
    auto& readers = Readers();
    // An empty text counts as found: the optional is tested, not its contents.
    for (auto it = readers.rbegin(); it != readers.rend(); ++it)
        if (auto text = (*it)->ReadFile(filename))
            return text;
    return std::nullopt;
}

void FileService::ResetReaders()
{
    Readers().clear();
    Readers().push_back(std::make_shared<DefaultFileReader>());
}
} // namespace loopway
