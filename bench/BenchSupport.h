#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <time.h>

#include "engine/io/FileUtils.h"
#include "engine/io/UserDefault.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "platform/headless/HeadlessHost.h"

namespace bench_support {

/// CPU time of the calling thread, in milliseconds.
inline double threadCpuMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

/// A steady wall clock, in milliseconds.
inline double wallMilliseconds() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

/// Points the settings store at a new folder of this run's own under /tmp, named after the
/// benchmark, so a run never reads or writes a player's store; exits when none can be made.
inline void useFreshStore(const char* benchName) {
    std::string pattern = std::string("/tmp/") + benchName + "_XXXXXX";
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    engine::UserDefault::getInstance().setStorePath(pattern);
}

/// The process's off-screen GL host at the design size, reading the shipped resources with
/// every shared atlas page indexed, as start-up indexes them, and the settings store saving at
/// the director's frame ends, as the host's runner attaches it. Started on first use.
inline platform::HeadlessHost& shippedHost() {
    static platform::HeadlessHost instance;
    if (!instance.isStarted()) {
        engine::FileUtils& files = engine::FileUtils::getInstance();
        files.setResourceRoot(CF_SOURCE_DIR);
        files.removeAllSearchPaths();
        files.addSearchPath("resources");
        engine::Director::getInstance()->addLifecycleListener(&engine::UserDefault::getInstance());
        instance.start(640, 1136);
        auto pages = std::filesystem::path(CF_SOURCE_DIR) / "resources/pages";
        for (const auto& entry : std::filesystem::directory_iterator(pages)) {
            if (entry.path().extension() != ".plist" || entry.path().stem() == "index") continue;
            engine::TextureCache::getInstance()->addImageRegionIndex(
                "pages/" + entry.path().filename().string());
        }
    }
    return instance;
}

}  // namespace bench_support
