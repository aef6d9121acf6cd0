#pragma once

// The GL driver (llvmpipe's JIT) and the X11 and SDL libraries keep allocations for the life
// of the process that the leak checker cannot see through; they are not ours to fix. Included
// by exactly one source file of each executable that loads the driver.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_options();

// Thread-local storage is not scanned for pointers: here the checker's scan of thread-local
// blocks read an unmapped address and crashed its tracer at exit ("Tracer caught signal 11",
// depending on the process's memory layout). What of ours lives in thread-local storage is
// also listed in ordinary memory (the text rasteriser's per-thread font libraries); what
// libraries keep there (the test framework's traces, the dynamic loader's lists, SDL's
// per-thread state, whose frames cannot be unwound past the library) is suppressed below, with
// the C library's record of the main thread's thread-local destructors, which run only after
// the check at exit.
extern "C" const char* __lsan_default_options() { return "use_tls=0"; }

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libubsan.so\n"
           "leak:libLLVM\n"
           "leak:libgallium\n"
           "leak:swrast_dri\n"
           "leak:libEGL_mesa\n"
           "leak:libGLX_mesa\n"
           "leak:libX11\n"
           "leak:libdbus\n"
           "leak:libglib-2.0\n"
           "leak:libSDL2-2.0\n"
           "leak:dl_open_worker\n"
           "leak:testing::internal::ThreadLocal\n"
           "leak:__cxa_thread_atexit_impl\n";
}
