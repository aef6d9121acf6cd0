#pragma once

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "GameSceneFlow.h"
#include "PiecesTestSupport.h"
#include "TableFixture.h"
#include "UserDataManager.h"
#include "engine/audio/RecordingSoundBackend.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/io/UserDefault.h"
#include "engine/system/DeviceClock.h"
#include "engine/system/RandomSource.h"
#include "engine/text/LabelTTF.h"

namespace teaching_test {

/// A tutorial on the shipped tables and art (the tests' own small tables first on the search
/// path where a test asks for them), an empty player record in a folder of its own, a fixed
/// clock and seed, and a sound backend that records every call.
class TeachingTest : public pieces_test::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        resetTableManagers();
        UserDataManager::resetForTesting();
        engine::FileUtils& files = engine::FileUtils::getInstance();
        files.removeAllSearchPaths();
        files.addSearchPath("resources");
        indexPages();
        m_storeDirectory = testsupport::storeFolder();
        engine::DeviceClock::getInstance().setFixedTime(1394193600);  // 2014-03-07 12:00 UTC
        engine::RandomSource::getInstance().setSeed(1);
        auto backend = std::make_unique<engine::RecordingSoundBackend>();
        sound = backend.get();
        engine::SoundEngine::getInstance().setBackend(std::move(backend));
        GameSceneFlow::setHomeSceneFactory([] { return markedScene(kHomeTag); });
        GameSceneFlow::setPlayAfterLoadingSceneFactory([] { return markedScene(kPlayTag); });
    }
    void TearDown() override {
        GameSceneFlow::setHomeSceneFactory(nullptr);
        GameSceneFlow::setPlayAfterLoadingSceneFactory(nullptr);
        resetDirector();
        UserDataManager::resetForTesting();
        resetTableManagers();
        engine::SoundEngine::getInstance().setBackend(nullptr);
        engine::DeviceClock::getInstance().useRealClock();
        SceneTest::TearDown();
    }

    /// Start-up indexes the shared atlas pages; here every page that ships.
    static void indexPages() {
        std::filesystem::path pages = std::filesystem::path(CF_SOURCE_DIR) / "resources/pages";
        for (const auto& entry : std::filesystem::directory_iterator(pages)) {
            if (entry.path().extension() != ".plist" || entry.path().stem() == "index") continue;
            engine::TextureCache::getInstance()->addImageRegionIndex(
                "pages/" + entry.path().filename().string());
        }
    }

    /// Puts the tests' tables in `directory` (under tests/fixtures/teach) before the shipped ones.
    void useTables(const std::string& directory) {
        engine::FileUtils& files = engine::FileUtils::getInstance();
        files.removeAllSearchPaths();
        files.addSearchPath("tests/fixtures/teach/" + directory);
        files.addSearchPath("resources");
        resetTableManagers();
        UserDataManager::resetForTesting();
    }

    UserDataManager* record() { return UserDataManager::sharedUserDataManager(); }
    void setRank(std::uint32_t rank) { record()->setUserRank(rank); }

    /// Runs `scene` as the first screen (no transition, so its script starts at once).
    template <class S>
    S* start(S* scene) {
        engine::Director::getInstance()->runWithScene(scene);
        runFrames(1);
        return scene;
    }

    /// Sounds and music calls since the last look.
    std::vector<std::string> soundCalls() { return sound->takeCalls(); }
    static bool played(const std::vector<std::string>& calls, const std::string& text) {
        return std::any_of(calls.begin(), calls.end(), [&](const std::string& call) {
            return call.find(text) != std::string::npos;
        });
    }

    static void touchDown(engine::Vec2 at) {
        engine::Director::getInstance()->getTouchDispatcher()->touchesBegan({3}, {at});
    }
    static void touchMove(engine::Vec2 at) {
        engine::Director::getInstance()->getTouchDispatcher()->touchesMoved({3}, {at});
    }
    static void touchUp(engine::Vec2 at) {
        engine::Director::getInstance()->getTouchDispatcher()->touchesEnded({3}, {at});
    }
    /// A press and release with a frame between, as a finger gives it.
    void tap(engine::Vec2 at) {
        touchDown(at);
        runFrames(1);
        touchUp(at);
        runFrames(1);
    }
    /// Tags of the stand-ins for home and for the loading screen into play.
    static constexpr int kHomeTag = 901;
    static constexpr int kPlayTag = 902;
    static engine::Scene* markedScene(int tag) {
        engine::Scene* scene = engine::Scene::create();
        scene->setTag(tag);
        return scene;
    }
    /// Runs frames until `done` holds, at most `seconds`; whether it came to hold.
    template <class Predicate>
    bool runUntil(Predicate done, float seconds) {
        for (int i = pieces_test::framesIn(seconds); i > 0; --i) {
            if (done()) return true;
            runFrames(1);
        }
        return done();
    }
    /// The running scene once the change of screen that has begun is over.
    engine::Scene* sceneAfterChange() {
        runSeconds(1.8f);
        return engine::Director::getInstance()->getRunningScene();
    }

    /// The last drawn frame against the stored reference `name` (see matchesReference).
    ::testing::AssertionResult matchesScreen(const std::string& name) {
        return testsupport::matchesReference(name, host().readPixels(), host().width(),
                                             host().height());
    }

    /// Whether the running scene is a transition (a change of screen has begun).
    static bool isChangingScene() {
        engine::Scene* running = engine::Director::getInstance()->getRunningScene();
        return running && std::string(running->className()) == "GameTransitionMask";
    }

    engine::RecordingSoundBackend* sound = nullptr;
    std::string m_storeDirectory;
};

}  // namespace teaching_test
