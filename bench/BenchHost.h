#pragma once

#include <filesystem>
#include <string>

#include "engine/io/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "platform/headless/HeadlessHost.h"

/// The benchmarks' off-screen GL host at the design size, reading the shipped resources with
/// every shared atlas page indexed; started on first use.
inline platform::HeadlessHost& benchHost() {
    static platform::HeadlessHost instance;
    if (!instance.isStarted()) {
        engine::FileUtils& files = engine::FileUtils::getInstance();
        files.setResourceRoot(CF_SOURCE_DIR);
        files.removeAllSearchPaths();
        files.addSearchPath("resources");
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
