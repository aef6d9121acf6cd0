#pragma once

#include <stdlib.h>

#include "engine/io/FileUtils.h"
#include "engine/io/UserDefault.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "platform/headless/HeadlessHost.h"

// The off-screen GL host of the game benchmarks, at the design size, on the shipped
// resources with every atlas page indexed (as start-up does) and the settings store in a
// fresh temporary folder.
inline platform::HeadlessHost& gameBenchHost() {
    static platform::HeadlessHost instance;
    if (!instance.isStarted()) {
        engine::FileUtils& files = engine::FileUtils::getInstance();
        files.setResourceRoot(CF_SOURCE_DIR);
        files.removeAllSearchPaths();
        files.addSearchPath("resources");
        instance.start(640, 1136);
        engine::TextureCache::getInstance()->addImageRegionIndexList("pages/index.plist");
        char pattern[] = "/tmp/bench_store_XXXXXX";
        if (const char* folder = mkdtemp(pattern))
            engine::UserDefault::getInstance().setStorePath(folder);
    }
    return instance;
}

// Ends every scene and clears the director, keeping the host's renderer.
inline void freshBenchDirector() {
    engine::Director::getInstance()->reset();
    engine::Director::getInstance()->setRenderer(gameBenchHost().renderer());
}
