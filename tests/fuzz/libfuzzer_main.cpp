// One libFuzzer program per target: LOOPWAY_FUZZ_TARGET names it at compile time.
#include "fuzz_targets.h"

#include <cstdlib>

namespace
{
const loopway::fuzz::Target& TheTarget()
{
    static const loopway::fuzz::Target* target = []
    {
        loopway::fuzz::Prepare();
        const loopway::fuzz::Target* found = loopway::fuzz::FindTarget(LOOPWAY_FUZZ_TARGET);
        if (!found)
            std::abort();
        return found;
    }();
    return *target;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TheTarget().Run(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
