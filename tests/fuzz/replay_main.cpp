// Replays the kept fuzz inputs (the seed corpus and every crash kept as a regression) through the
// targets, in the normal build, so every test run checks them without a fuzzing compiler.
//   loopway_fuzz_replay DIR      DIR holds one folder per target (corpus/, regressions/)
// Prints one line per target; a fault ends the process as the sanitizers or the assert end it.

#include "fuzz_targets.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: loopway_fuzz_replay DIR...\n");
        return 2;
    }
    loopway::fuzz::Prepare();
    size_t total = 0;
    for (int a = 1; a < argc; ++a)
    {
        const std::filesystem::path root(argv[a]);
        if (!std::filesystem::is_directory(root))
        {
            std::fprintf(stderr, "loopway_fuzz_replay: %s is not a folder\n", argv[a]);
            return 2;
        }
        for (const loopway::fuzz::Target& target : loopway::fuzz::Targets())
        {
            const std::filesystem::path folder = root / std::string(target.Name);
            if (!std::filesystem::is_directory(folder))
                continue;
            std::vector<std::filesystem::path> inputs;
            for (const auto& entry : std::filesystem::directory_iterator(folder))
                if (entry.is_regular_file())
                    inputs.push_back(entry.path());
            std::sort(inputs.begin(), inputs.end());
            for (const auto& input : inputs)
            {
                std::ifstream in(input, std::ios::binary);
                const std::string bytes((std::istreambuf_iterator<char>(in)), {});
                target.Run(bytes);
            }
            std::printf("%s/%s: %zu inputs\n", root.filename().c_str(), std::string(target.Name).c_str(),
                        inputs.size());
            total += inputs.size();
        }
    }
    if (total == 0)
    {
        std::fprintf(stderr, "loopway_fuzz_replay: no inputs found\n");
        return 1;
    }
    std::printf("replayed %zu inputs\n", total);
    return 0;
}
