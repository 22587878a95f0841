#include "engine/core/sequence.h"

#include "engine/core/assert.h"
#include "engine/core/time.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define LOOPWAY_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LOOPWAY_ASAN 1
#endif
#endif
#if defined(LOOPWAY_ASAN)
#include <sanitizer/asan_interface.h>
#define LOOPWAY_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define LOOPWAY_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define LOOPWAY_POISON(p, n) ((void)(p), (void)(n))
#define LOOPWAY_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace loopway::engine
{
// [SECTION] Block pool

namespace
{
constexpr std::size_t BLOCK_GRAIN = 64;
constexpr std::size_t BLOCK_CLASSES = 64; // up to 4 KiB; a bigger frame is rare and goes to the heap

struct IdleBlock
{
    IdleBlock* Next;
};

struct BlockPool
{
    std::mutex Lock;
    IdleBlock* Heads[BLOCK_CLASSES] = {};
};

BlockPool& Blocks()
{
    // Never destroyed: a runner living in a static may free its frames after every other static has
    // gone, and the idle blocks stay reachable to the leak checker.
    static BlockPool* pool = new BlockPool;
    return *pool;
}

std::size_t BlockClass(std::size_t size)
{
    return (size + BLOCK_GRAIN - 1) / BLOCK_GRAIN; // 1-based; 0 only for size 0
}
} // namespace

void* detail::AllocateBlock(std::size_t size)
{
    const std::size_t c = BlockClass(size);
    if (c == 0 || c > BLOCK_CLASSES)
        return ::operator new(size);
    BlockPool& pool = Blocks();
    {
        std::lock_guard<std::mutex> lock(pool.Lock);
        if (IdleBlock* block = pool.Heads[c - 1])
        {
            LOOPWAY_UNPOISON(block, c * BLOCK_GRAIN);
            pool.Heads[c - 1] = block->Next;
            return block;
        }
    }
    return ::operator new(c* BLOCK_GRAIN);
}

void detail::FreeBlock(void* memory, std::size_t size) noexcept
{
    const std::size_t c = BlockClass(size);
    if (c == 0 || c > BLOCK_CLASSES)
    {
        ::operator delete(memory);
        return;
    }
    BlockPool& pool = Blocks();
    std::lock_guard<std::mutex> lock(pool.Lock);
    auto* block = static_cast<IdleBlock*>(memory);
    block->Next = pool.Heads[c - 1];
    pool.Heads[c - 1] = block;
    // An idle block is off limits to the address sanitizer but for its link: a late use of a finished
    // frame is still caught.
    LOOPWAY_POISON(reinterpret_cast<char*>(block) + sizeof(IdleBlock), c * BLOCK_GRAIN - sizeof(IdleBlock));
}

void* Sequence::promise_type::operator new(std::size_t size)
{
    return detail::AllocateBlock(size);
}

void Sequence::promise_type::operator delete(void* frame, std::size_t size) noexcept
{
    detail::FreeBlock(frame, size);
}

// [SECTION] Sequence

void Sequence::FinalAwaiter::await_suspend(Handle finished) noexcept
{
    promise_type& promise = finished.promise();
    if (!promise.mTask)
        return;
    if (promise.mContinuation)
    {
        // A child finished: its parent goes on right now, from the runner's loop.
        promise.mTask->Leaf = promise.mContinuation;
        promise.mTask->Continue = true;
        return;
    }
    promise.mTask->Done = true;
}

void Sequence::promise_type::unhandled_exception() const noexcept
{
    AssertFailed("exception", "a Sequence let an exception escape; sequences must not throw", __FILE__,
                 __LINE__);
}

void Sequence::ChildAwaiter::await_suspend(Handle parent) noexcept
{
    LOOPWAY_ASSERT(!mChild.promise().mTask, "this Sequence is already running; await a fresh one");
    detail::SequenceTask* task = parent.promise().mTask;
    LOOPWAY_ASSERT(task, "a Sequence awaited a child without being started on a runner");
    mChild.promise().mTask = task;
    mChild.promise().mContinuation = parent;
    // The child starts at once: the runner's loop resumes it as soon as the parent has suspended.
    task->Leaf = mChild;
    task->Continue = true;
}

Sequence& Sequence::operator=(Sequence&& other) noexcept
{
    if (this != &other)
    {
        if (mHandle)
            mHandle.destroy();
        mHandle = std::exchange(other.mHandle, {});
    }
    return *this;
}

Sequence::~Sequence()
{
    if (mHandle)
        mHandle.destroy();
}

Sequence::ChildAwaiter Sequence::operator co_await() && noexcept
{
    LOOPWAY_ASSERT(mHandle, "awaiting an empty (moved-from) Sequence");
    return ChildAwaiter{mHandle};
}

// [SECTION] Waits

namespace detail
{
namespace
{
SequenceTask& TaskOf(std::coroutine_handle<Sequence::promise_type> h)
{
    SequenceTask* task = h.promise().mTask;
    LOOPWAY_ASSERT(task, "a wait was awaited by a Sequence that was never started on a runner");
    return *task;
}
} // namespace

void WaitOn(std::coroutine_handle<Sequence::promise_type> h, WaitKind kind, double seconds)
{
    SequenceTask& task = TaskOf(h);
    const std::uint64_t frame = Time::FrameCount();
    task.Leaf = h;
    task.Wait = kind;
    switch (kind)
    {
    case WaitKind::NextFrame:
        task.Frame = frame + 1;
        break;
    case WaitKind::EndOfFrame:
        task.Frame = SequenceRunner::CurrentFramePosition() == FramePosition::InFrame ? frame : frame + 1;
        break;
    case WaitKind::Seconds:
        task.Frame = frame;
        task.LastCounted = frame;
        task.Elapsed = 0;
        task.Seconds = seconds > 0 ? seconds : 0; // also turns NaN into 0
        break;
    case WaitKind::None:
    case WaitKind::Until:
        LOOPWAY_ASSERT(false, "WaitOn is for frame and time waits");
        break;
    }
}

void WaitOnPredicate(std::coroutine_handle<Sequence::promise_type> h, bool (*predicate)(void*), void* object)
{
    SequenceTask& task = TaskOf(h);
    task.Leaf = h;
    task.Wait = WaitKind::Until;
    task.Frame = Time::FrameCount();
    task.Predicate = predicate;
    task.PredicateObject = object;
}
} // namespace detail

// [SECTION] SequenceRunner

namespace
{
constexpr double SECONDS_TOLERANCE = 1e-6;

bool IsDue(detail::SequenceTask& task, SequencePhase phase)
{
    using detail::WaitKind;
    const std::uint64_t frame = Time::FrameCount();
    switch (task.Wait)
    {
    case WaitKind::NextFrame:
        return phase == SequencePhase::AfterUpdate && frame >= task.Frame;
    case WaitKind::EndOfFrame:
        return phase == SequencePhase::EndOfFrame && frame >= task.Frame;
    case WaitKind::Seconds:
        if (phase != SequencePhase::AfterUpdate || frame <= task.Frame)
            return false;
        if (task.LastCounted != frame)
        {
            task.LastCounted = frame;
            task.Elapsed += Time::DeltaTime();
        }
        return task.Elapsed + SECONDS_TOLERANCE >= task.Seconds;
    case WaitKind::Until:
        return phase == SequencePhase::AfterUpdate && frame > task.Frame &&
               task.Predicate(task.PredicateObject);
    case WaitKind::None:
        return false;
    }
    return false;
}
} // namespace

SequenceRunner::~SequenceRunner()
{
    LOOPWAY_ASSERT(mDepth == 0,
                   "a SequenceRunner (or its Behaviour) was destroyed while one of its sequences ran");
    // Frames are destroyed in start order; a frame's locals must not reach back into this runner.
    ++mDepth;
    mTasks.clear();
}

SequenceHandle SequenceRunner::Start(Sequence sequence)
{
    LOOPWAY_ASSERT(sequence.IsValid(), "StartSequence needs a Sequence (this one was moved from)");
    LOOPWAY_ASSERT(!sequence.mHandle.promise().mTask, "this Sequence is already running");
    auto task = std::make_unique<detail::SequenceTask>();
    task->Id = ++mNextId;
    if (task->Id == 0)
        task->Id = ++mNextId; // 0 stays "none" after wrap-around
    task->Root = std::move(sequence);
    task->Root.mHandle.promise().mTask = task.get();
    task->Leaf = task->Root.mHandle;
    detail::SequenceTask& started = *task;
    const SequenceHandle handle{task->Id};
    mTasks.push_back(std::move(task));
    ResumeTask(started); // may finish and free it
    return handle;
}

void SequenceRunner::Stop(SequenceHandle handle)
{
    for (auto& task : mTasks)
    {
        if (task->Id == handle.Id && handle.IsValid())
        {
            task->Stopped = true;
            mNeedsSweep = true;
        }
    }
    if (mDepth == 0)
        Sweep();
}

void SequenceRunner::StopAll()
{
    for (auto& task : mTasks)
        task->Stopped = true;
    mNeedsSweep = !mTasks.empty();
    if (mDepth == 0)
        Sweep();
}

bool SequenceRunner::IsRunning(SequenceHandle handle) const
{
    for (auto& task : mTasks)
        if (task->Id == handle.Id)
            return handle.IsValid() && !task->Done && !task->Stopped;
    return false;
}

std::size_t SequenceRunner::Count() const
{
    return static_cast<std::size_t>(
        std::count_if(mTasks.begin(), mTasks.end(), [](auto& t) { return !t->Done && !t->Stopped; }));
}

void SequenceRunner::Resume(SequencePhase phase)
{
    if (mTasks.empty())
        return;
    ++mDepth;
    // Sequences started during this walk are appended and were already run up to their first wait.
    for (std::size_t i = 0; i < mTasks.size(); ++i)
    {
        detail::SequenceTask& task = *mTasks[i];
        if (!task.Done && !task.Stopped && IsDue(task, phase))
            ResumeTask(task);
    }
    --mDepth;
    if (mDepth == 0 && mNeedsSweep)
        Sweep();
}

void SequenceRunner::ResumeTask(detail::SequenceTask& task)
{
    ++mDepth;
    task.Wait = detail::WaitKind::None;
    // Runs until the next wait, the end, or a stop followed by the next wait. A frame that starts or
    // finishes a child suspends with Continue set, and the frame it names goes on here.
    do
    {
        task.Continue = false;
        std::coroutine_handle<> leaf = std::exchange(task.Leaf, {});
        leaf.resume();
    } while (task.Continue);
    if (task.Done || task.Stopped)
        mNeedsSweep = true;
    --mDepth;
    if (mDepth == 0 && mNeedsSweep)
        Sweep();
}

void SequenceRunner::Sweep()
{
    mNeedsSweep = false;
    for (auto& task : mTasks)
        if (task->Done || task->Stopped)
            mFinished.push_back(std::move(task));
    std::erase(mTasks, nullptr);
    // Destroying frames runs their locals' destructors, which may start or stop sequences here (not
    // sweep: the depth keeps them from it, so nothing else touches mFinished meanwhile).
    ++mDepth;
    mFinished.clear();
    --mDepth;
    if (mNeedsSweep)
        Sweep();
}
} // namespace loopway::engine
