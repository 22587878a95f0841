// Linked into every sanitizer-built program: a sanitizer report ends the process with an exit code
// of its own (86 for ASan and its leak checker, which share the setting; 87 for UBSan), so no test that
// expects the game's failure exit (1, 2) can take a report for it. ASAN_OPTIONS / UBSAN_OPTIONS from the
// environment are read after these and may still override.

// NOLINTNEXTLINE(bugprone-reserved-identifier): the sanitizer runtime looks this hook up by name
extern "C" const char* __asan_default_options()
{
    return "exitcode=86";
}

// NOLINTNEXTLINE(bugprone-reserved-identifier): the sanitizer runtime looks this hook up by name
extern "C" const char* __ubsan_default_options()
{
    return "exitcode=87:halt_on_error=1:print_stacktrace=1";
}
