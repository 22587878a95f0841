// The one replacement of the global allocation functions in the test binary: they count while an
// AllocationCounter is running and otherwise just allocate.

#include "allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

namespace
{
std::atomic<bool> gCounting{false};
std::atomic<long> gAllocations{0};

#if defined(__SANITIZE_ADDRESS__)
// LOOPWAY_ALLOC_TRACE=1 prints the stack of every counted allocation: where a test that expects none
// finds some, this says whose they are.
const bool gTrace = std::getenv("LOOPWAY_ALLOC_TRACE") != nullptr;
thread_local bool gInTrace = false;

void Trace()
{
    if (!gTrace || gInTrace)
        return;
    gInTrace = true;
    __sanitizer_print_stack_trace();
    gInTrace = false;
}
#else
void Trace() {}
#endif

void* CountedAllocate(std::size_t size)
{
    if (gCounting.load(std::memory_order_relaxed))
    {
        gAllocations.fetch_add(1, std::memory_order_relaxed);
        Trace();
    }
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
} // namespace

namespace loopway::test_support
{
AllocationCounter::AllocationCounter()
{
    gAllocations = 0;
    gCounting = true;
}

AllocationCounter::~AllocationCounter()
{
    gCounting = false;
}

long AllocationCounter::Stop()
{
    gCounting = false;
    return gAllocations.load();
}
} // namespace loopway::test_support

void* operator new(std::size_t size)
{
    return CountedAllocate(size);
}
void* operator new[](std::size_t size)
{
    return CountedAllocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return CountedAllocate(size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept
{
    return operator new(size, tag);
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}
