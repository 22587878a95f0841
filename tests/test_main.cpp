// The tests' main: gtest's, except that a process that opened the video subsystem (a GL test) ends
// without the leak checker's exit pass. That pass stops every thread of the process, and with the
// software GL driver loaded it now and then crashes inside the driver; the driver's own allocations
// would be noise anyway. Every other process keeps the full leak check.
// Death tests start a fresh copy of this binary instead of forking this process: once a GL test has
// made a context, the driver keeps a shader-cache thread for the rest of the process, and a fork
// taken while another thread holds a lock can hang the child.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ::testing::InitGoogleTest(&argc, argv);
    int result = RUN_ALL_TESTS();
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
    {
        std::fflush(nullptr);
        _exit(result);
    }
    return result;
}
