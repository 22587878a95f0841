#pragma once
// LiveToken: lets a late callback find out whether the object that made it still lives. The
// callback holds the token's Handle (two integers) instead of a weak_ptr, so it stays small and
// trivially copyable and fits inside a std::function's own storage: handing one out allocates
// nothing. Main thread only, like the objects that hold tokens.

#include <cstdint>

namespace loopway::engine
{
class LiveToken
{
  public:
    struct Handle
    {
        std::uint32_t index = 0;
        std::uint32_t generation = 0; // 0: no object
    };

    explicit LiveToken(void* object);
    ~LiveToken() { Release(); }
    LiveToken(const LiveToken&) = delete;
    LiveToken& operator=(const LiveToken&) = delete;

    Handle Get() const { return mHandle; }
    /// Ends the object's life early (as it goes): its handles find nothing from now on.
    void Release();

    /// The object the handle was made for, or null once its token was released.
    static void* Find(Handle handle);
    template <typename T> static T* Find(Handle handle) { return static_cast<T*>(Find(handle)); }

  private:
    Handle mHandle;
};
} // namespace loopway::engine
