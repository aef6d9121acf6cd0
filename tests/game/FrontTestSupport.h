#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "PiecesTestSupport.h"
#include "TableFixture.h"
#include "UserDataManager.h"
#include "engine/audio/RecordingSoundBackend.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/base/Ref.h"
#include "engine/io/UserDefault.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace front_test {

/// Scene test on the shipped tables and art: an empty store in a folder of its own, every
/// table and the player record loaded afresh, and a recording sound backend.
class FrontTest : public pieces_test::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        engine::FileUtils& files = engine::FileUtils::getInstance();
        files.removeAllSearchPaths();
        files.addSearchPath("resources");
        files.addSearchPath("resources/rankicon");
        ASSERT_TRUE(
            engine::TextureCache::getInstance()->addImageRegionIndexList("pages/index.plist"));
        resetTableManagers();
        UserDataManager::resetForTesting();
        m_storeDirectory = testsupport::storeFolder();
        auto backend = std::make_unique<engine::RecordingSoundBackend>();
        sound = backend.get();
        engine::SoundEngine::getInstance().setBackend(std::move(backend));
    }
    void TearDown() override {
        UserDataManager::resetForTesting();
        SceneTest::TearDown();
        engine::TextureCache::getInstance()->removeImageRegionIndex();
        resetTableManagers();
        engine::SoundEngine::getInstance().setBackend(nullptr);
    }

    static engine::UserDefault& store() { return engine::UserDefault::getInstance(); }
    static UserDataManager* record() { return UserDataManager::sharedUserDataManager(); }

    /// Runs `scene` as the first scene and draws one frame.
    void runScene(engine::Scene* scene) {
        engine::Director::getInstance()->runWithScene(scene);
        runFrames(1);
    }
    /// The one descendant of `root` (itself included) of class T, or nullptr.
    template <class T>
    static T* find(engine::Node* root) {
        if (!root) return nullptr;
        if (auto* match = dynamic_cast<T*>(root)) return match;
        for (engine::Node* child : root->getChildren()) {
            if (T* match = find<T>(child)) return match;
        }
        return nullptr;
    }
    template <class T>
    static int count(engine::Node* root) {
        if (!root) return 0;
        int n = dynamic_cast<T*>(root) ? 1 : 0;
        for (engine::Node* child : root->getChildren()) n += count<T>(child);
        return n;
    }

    engine::RecordingSoundBackend* sound = nullptr;
    std::string m_storeDirectory;
};

}  // namespace front_test

namespace front_test {

/// How many of `calls` start with `prefix` and, when given, also hold `part`.
inline int countCalls(const std::vector<std::string>& calls, const std::string& prefix,
                      const std::string& part = "") {
    int n = 0;
    for (const auto& call : calls)
        n += call.compare(0, prefix.size(), prefix) == 0 && call.find(part) != std::string::npos;
    return n;
}

}  // namespace front_test
