#pragma once

#include <filesystem>

#include "engine/io/FileUtils.h"
#include "engine/io/UserDefault.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "platform/headless/HeadlessHost.h"

namespace bench_support {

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
