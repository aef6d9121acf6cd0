#pragma once

#include <thread>

namespace engine {

/// Whether this build can start threads. A browser build without shared memory cannot: its
/// helpers' work runs on the main thread instead (the store's writes, image decodes, atlas
/// parsing).
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kThreadsAvailable = false;
#else
inline constexpr bool kThreadsAvailable = true;
#endif

/// Cores helper threads may use: at least 1, and 1 when no thread can be started.
inline unsigned helperCores() {
    if (!kThreadsAvailable) return 1;
    const unsigned cores = std::thread::hardware_concurrency();
    return cores > 1 ? cores : 1;
}

}  // namespace engine
