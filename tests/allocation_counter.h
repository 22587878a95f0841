#pragma once
// Counting of heap allocations for tests that prove a path allocates nothing. The test binary
// replaces the global allocation functions once (allocation_counter.cpp); counting only happens
// while an AllocationCounter is alive and not stopped.

namespace loopway::test_support
{
/// Counts allocations made between construction and Stop() (or destruction).
class AllocationCounter
{
  public:
    AllocationCounter();
    ~AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    /// Stops counting and returns the allocations counted so far.
    long Stop();
};
} // namespace loopway::test_support
