#pragma once
// Timed sequences: C++20 coroutines that wait across frames.
//
//     Sequence FadeOut(SpriteRenderer& sprite)
//     {
//         for (float a = 1; a > 0; a -= Time::DeltaTime())
//         {
//             sprite.SetAlpha(a);
//             co_await EndOfFrame{};
//         }
//     }
//     behaviour.StartSequence(FadeOut(sprite));
//
// A sequence belongs to the SequenceRunner it was started on (a Behaviour owns one), whoever started
// it. Starting runs its body at once, up to its first wait. The frame loop (World::RunFrame) resumes
// waits in two phases of frame F: "after Update" and "end of frame". Exactly when each wait resumes,
// for a wait begun during frame F (or between frames F and F+1):
//   NextFrame{}       after Update of frame F+1.
//   EndOfFrame{}      end of frame F; begun during the end-of-frame phase or between frames: end of F+1.
//   WaitSeconds{s}    after Update of the first frame G > F at which the frame times of frames F+1..G add
//                     up to s (1 µs tolerance, so 60 ticks of 1/120 s reach 0.5 s); s <= 0 is NextFrame.
//   WaitUntil{pred}   at once, without suspending, if pred() is already true; else after Update of the
//                     first frame G > F at which pred() is true (checked once per frame, in that phase).
//   co_await Child()  the child starts at once; the parent resumes right when the child finishes, in
//                     the same phase (at once if the child never waits).
// Within a phase, runners are resumed in their owners' creation order and each runner's sequences in
// start order. A paused World runs no frames, so nothing resumes and no time accumulates.
//
// Stopping destroys a sequence's frames (and the frames of the children it awaits). Stopping the
// sequence that is running right now (StopAllSequences from inside one) is deferred: its body runs on
// to its next wait, then it is destroyed instead of waiting. Sequences must not throw.

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace loopway::engine
{
class Sequence;

namespace detail
{
struct SequenceTask;
}

/// Identifies one started sequence on its runner; 0 is "none".
struct SequenceHandle
{
    std::uint32_t Id = 0;
    bool IsValid() const { return Id != 0; }
    bool operator==(const SequenceHandle&) const = default;
};

/// The coroutine type of a timed sequence. Returned by a coroutine function, then either started on a
/// runner (StartSequence) or awaited by another sequence; a Sequence that is neither never runs.
class [[nodiscard]] Sequence
{
  public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    // Neither awaiter hands control to another frame by symmetric transfer: each records which frame
    // goes on next and returns to the runner, whose loop resumes it. Symmetric transfer needs tail
    // calls, which some targets lack or get wrong (WebAssembly with LLVM 14).
    struct FinalAwaiter
    {
        bool await_ready() const noexcept { return false; }
        void await_suspend(Handle finished) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type
    {
        // Frames come from a recycling pool: a sequence started again and again (a countdown at
        // every revive) touches the heap only the first time.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;

        detail::SequenceTask* mTask = nullptr; // the started root this frame runs under; null until started
        std::coroutine_handle<> mContinuation; // the sequence awaiting this one; null for a root

        Sequence get_return_object() noexcept { return Sequence(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() const noexcept { return {}; }
        FinalAwaiter final_suspend() const noexcept { return {}; }
        void return_void() const noexcept {}
        void unhandled_exception() const noexcept;
    };

    struct ChildAwaiter
    {
        Handle mChild;
        bool await_ready() const noexcept { return mChild.done(); }
        void await_suspend(Handle parent) noexcept;
        void await_resume() const noexcept {}
    };

    Sequence() = default;
    Sequence(Sequence&& other) noexcept : mHandle(std::exchange(other.mHandle, {})) {}
    Sequence& operator=(Sequence&& other) noexcept;
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence();

    /// False once moved from.
    bool IsValid() const { return static_cast<bool>(mHandle); }
    /// Awaiting a child sequence from inside a sequence: the child runs under the parent's runner.
    ChildAwaiter operator co_await() && noexcept;

  private:
    friend class SequenceRunner;
    explicit Sequence(Handle handle) : mHandle(handle) {}
    Handle mHandle;
};

namespace detail
{
enum class WaitKind : std::uint8_t
{
    None,
    NextFrame,
    EndOfFrame,
    Seconds,
    Until,
};

/// Memory for coroutine frames and tasks: blocks of a few size classes are kept for reuse once
/// freed; larger requests go to the heap.
void* AllocateBlock(std::size_t size);
void FreeBlock(void* block, std::size_t size) noexcept;

struct SequenceTask
{
    static void* operator new(std::size_t size) { return AllocateBlock(size); }
    static void operator delete(void* task, std::size_t size) noexcept { FreeBlock(task, size); }

    Sequence Root;
    std::coroutine_handle<> Leaf; // the innermost suspended frame, resumed when the wait is over
    bool Continue = false;        // Leaf goes on at once (a child started or finished), not after a wait
    WaitKind Wait = WaitKind::None;
    std::uint64_t Frame = 0; // NextFrame/EndOfFrame: the frame it resumes on; Seconds/Until: frame awaited
    double Seconds = 0;
    double Elapsed = 0;
    std::uint64_t LastCounted = 0; // last frame whose time went into Elapsed
    bool (*Predicate)(void*) = nullptr;
    void* PredicateObject = nullptr;
    std::uint32_t Id = 0;
    bool Done = false;
    bool Stopped = false;
};

void WaitOn(std::coroutine_handle<Sequence::promise_type> h, WaitKind kind, double seconds = 0);
void WaitOnPredicate(std::coroutine_handle<Sequence::promise_type> h, bool (*predicate)(void*), void* object);
} // namespace detail

/// Resumes after Update of the next frame.
struct NextFrame
{
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Sequence::promise_type> h) const
    {
        detail::WaitOn(h, detail::WaitKind::NextFrame);
    }
    void await_resume() const noexcept {}
};

/// Resumes in the end-of-frame phase (after rendering) of this frame, or of the next one when already there.
struct EndOfFrame
{
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Sequence::promise_type> h) const
    {
        detail::WaitOn(h, detail::WaitKind::EndOfFrame);
    }
    void await_resume() const noexcept {}
};

/// Resumes once the frame times of the following frames add up to Seconds.
struct WaitSeconds
{
    float Seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Sequence::promise_type> h) const
    {
        detail::WaitOn(h, detail::WaitKind::Seconds, Seconds);
    }
    void await_resume() const noexcept {}
};

/// Resumes when Predicate() returns true; checked after Update once per frame.
template <typename Predicate> struct WaitUntil
{
    Predicate Condition;
    bool await_ready() { return static_cast<bool>(Condition()); }
    void await_suspend(std::coroutine_handle<Sequence::promise_type> h)
    {
        detail::WaitOnPredicate(h, &Call, this);
    }
    void await_resume() const noexcept {}

  private:
    static bool Call(void* self) { return static_cast<bool>(static_cast<WaitUntil*>(self)->Condition()); }
};
template <typename Predicate> WaitUntil(Predicate) -> WaitUntil<Predicate>;

/// The two phases of a frame in which waits end.
enum class SequencePhase : std::uint8_t
{
    AfterUpdate,
    EndOfFrame,
};

/// Where the frame loop is right now; decides on which frame an EndOfFrame wait ends.
enum class FramePosition : std::uint8_t
{
    BetweenFrames,
    InFrame,
    InEndOfFrame,
};

/// Owns the sequences started on it and resumes them when the frame loop asks.
/// Destroying the runner destroys every pending sequence (nothing resumes afterwards); it must not be
/// destroyed while one of its sequences is running.
class SequenceRunner
{
  public:
    SequenceRunner() = default;
    SequenceRunner(const SequenceRunner&) = delete;
    SequenceRunner& operator=(const SequenceRunner&) = delete;
    ~SequenceRunner();

    /// Runs the sequence up to its first wait and keeps it until it finishes or is stopped.
    SequenceHandle Start(Sequence sequence);
    /// Stops one sequence; an unknown or finished handle does nothing.
    void Stop(SequenceHandle handle);
    /// Stops every sequence of this runner (safe from inside one of them: see the file comment).
    void StopAll();
    /// True while the sequence has neither finished nor been stopped.
    bool IsRunning(SequenceHandle handle) const;
    /// Sequences neither finished nor stopped.
    std::size_t Count() const;

    /// Called by the frame loop: resumes every sequence whose wait ends in this phase of this frame.
    void Resume(SequencePhase phase);

    /// Set by the frame loop as it moves through a frame.
    static void SetFramePosition(FramePosition position) { smPosition = position; }
    static FramePosition CurrentFramePosition() { return smPosition; }

  private:
    void ResumeTask(detail::SequenceTask& task);
    void Sweep();

    std::vector<std::unique_ptr<detail::SequenceTask>> mTasks;    // start order
    std::vector<std::unique_ptr<detail::SequenceTask>> mFinished; // kept between sweeps for its capacity
    std::uint32_t mNextId = 0;
    int mDepth = 0; // > 0 while this runner is starting or resuming: removals wait for the sweep
    bool mNeedsSweep = false;
    static inline FramePosition smPosition = FramePosition::BetweenFrames;
};
} // namespace loopway::engine
