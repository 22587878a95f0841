// Linked into every sanitizer-built program: a sanitizer report ends the process with an exit code
// of its own (86 for ASan and its leak checker, which share the setting; 87 for UBSan), so no test that
// expects the game's failure exit (1, 2) can take a report for it. ASAN_OPTIONS / UBSAN_OPTIONS from the
// environment are read after these and may still override.

// intercept_tls_get_addr=0: the runtime of GCC 13 and older takes a dynamic TLS block that malloc
// happens to place 16 bytes past a page boundary for a pre-2.25 glibc header, reads a bogus range from
// it, and the leak checker's tracer dies at exit ("Tracer caught signal 11") in a process that leaked
// nothing. Whether a run hits it depends only on heap layout, so any change to allocations can expose
// it. Without the interceptor the checker skips the dynamic TLS of loaded libraries (the GL driver's).
// NOLINTNEXTLINE(bugprone-reserved-identifier): the sanitizer runtime looks this hook up by name
extern "C" const char* __asan_default_options()
{
    return "exitcode=86:intercept_tls_get_addr=0";
}

// NOLINTNEXTLINE(bugprone-reserved-identifier): the sanitizer runtime looks this hook up by name
extern "C" const char* __ubsan_default_options()
{
    return "exitcode=87:halt_on_error=1:print_stacktrace=1";
}
