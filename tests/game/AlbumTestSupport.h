#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "FrontTestSupport.h"
#include "GameAlbumLayer.h"
#include "TableFixture.h"
#include "UserDataManager.h"
#include "engine/base/NotificationCenter.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Scene.h"

namespace album_test {

/// Counts the closings a browser reports.
class AlbumCloser : public GameAlbumLayerDelegate {
public:
    void onCloseAlbumLayer(GameAlbumLayer* layer) override {
        ++closes;
        closed = layer;
        removedFirst = layer->getParent() == nullptr;
    }
    int closes = 0;
    bool removedFirst = false;
    GameAlbumLayer* closed = nullptr;
};

/// Counts UserDataManager::kDiamondDidChange posts while alive.
class DiamondWatch : public engine::Object {
public:
    DiamondWatch() {
        engine::NotificationCenter::getInstance()->addObserver(
            this, notification_selector(DiamondWatch::onChange),
            UserDataManager::kDiamondDidChange);
    }
    ~DiamondWatch() override {
        engine::NotificationCenter::getInstance()->removeObserver(
            this, UserDataManager::kDiamondDidChange);
    }
    void onChange(engine::Object*) { ++posts; }
    int posts = 0;
};

/// Scene test on the album fixture tables (tests/fixtures/album: four albums, the cards
/// 3001 … 3006) over the shipped art, with the front screens' fresh store, record and
/// recording sound backend.
///
/// Albums: "1" (3001 worth 3, 3002 worth 20, 3003 worth 30; set 50), "2" (3004 and the
/// card "9999" the table lacks; set 10), "3" (no slots; set 7), "4" (3005 twice; set 20).
/// 3006 is worth 4000000000 and in no album.
class AlbumTest : public front_test::FrontTest {
protected:
    void SetUp() override {
        FrontTest::SetUp();
        engine::FileUtils& files = engine::FileUtils::getInstance();
        files.removeAllSearchPaths();
        files.addSearchPath("tests/fixtures/album");
        files.addSearchPath("resources");
        resetTableManagers();
        UserDataManager::resetForTesting();
    }

    /// Sets a card's collected flag and copies held.
    static void hold(const char* card, bool collected, unsigned copies) {
        record()->setCardCollectedWithTypeID(card, collected);
        record()->setCardHoldCountWithTypeID(card, copies);
    }
    static unsigned held(const char* card) { return record()->cardHoldCountWithTypeID(card); }

    /// Runs an empty scene as the first scene and draws one frame.
    engine::Scene* runEmptyScene() {
        engine::Scene* scene = engine::Scene::create();
        runScene(scene);
        return scene;
    }
    /// Opens a browser over an empty scene and waits until the first album is on screen.
    GameAlbumLayer* openAlbum() {
        runEmptyScene();
        GameAlbumLayer* album = GameAlbumLayer::albumLayer();
        album->setDelegate(&closer);
        album->show();
        runSeconds(1);
        return album;
    }

    /// One finger (id 5): down, moves in steps of at most 20 points, then up, one frame each.
    void drag(engine::Vec2 from, engine::Vec2 to) {
        engine::TouchDispatcher* touches = engine::Director::getInstance()->getTouchDispatcher();
        touches->touchesBegan({5}, {from});
        runFrames(1);
        float length = std::hypot(to.x - from.x, to.y - from.y);
        int steps = std::max(1, static_cast<int>(std::ceil(length / 20)));
        for (int i = 1; i <= steps; ++i) {
            float t = static_cast<float>(i) / steps;
            touches->touchesMoved({5}, {from + (to - from) * t});
            runFrames(1);
        }
        touches->touchesEnded({5}, {to});
        runFrames(1);
    }
    /// A sideways swipe of `dx` points high on the page, clear of every card, then the
    /// turn and the arrows' fade.
    void swipe(float dx) {
        drag(engine::Vec2(320, 1080), engine::Vec2(320 + dx, 1080));
        runSeconds(0.5f);
    }
    void tap(float x, float y) {
        pieces_test::tapAt(engine::Vec2(x, y));
        runFrames(1);
    }

    static engine::Scene* scene() { return engine::Director::getInstance()->getRunningScene(); }
    /// Effects and music calls since the last look.
    std::vector<std::string> soundCalls() { return sound->takeCalls(); }
    static bool played(const std::vector<std::string>& calls, const std::string& file) {
        for (const std::string& call : calls) {
            if (call.find("file=" + file) != std::string::npos) return true;
        }
        return false;
    }

    AlbumCloser closer;
};

}  // namespace album_test
