#pragma once
// One assert for programmer mistakes (double registration, lookup of an unregistered type, popping
// an empty stack). It stays on in every build type: these are bugs that must never run on silently.

namespace loopway::engine
{
[[noreturn]] void AssertFailed(const char* condition, const char* message, const char* file, int line);
}

#define LOOPWAY_ASSERT(cond, message)                                                                        \
    do                                                                                                       \
    {                                                                                                        \
        if (!(cond))                                                                                         \
            ::loopway::engine::AssertFailed(#cond, message, __FILE__, __LINE__);                             \
    } while (false)
