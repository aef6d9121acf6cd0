#include "PiecesTestSupport.h"

#include "engine/input/TouchDispatcher.h"

namespace pieces_test {

void tapAt(engine::Vec2 location) {
    engine::TouchDispatcher* dispatcher = engine::Director::getInstance()->getTouchDispatcher();
    dispatcher->touchesBegan({7}, {location});
    dispatcher->touchesEnded({7}, {location});
}

namespace {

// Stops the shared GL host before static destruction, while the texture registry it
// releases into still exists.
class HostShutdown : public ::testing::Environment {
public:
    void TearDown() override {
        if (!SceneTest::hostUsed()) return;
        testsupport::resetDirector();
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        engine::TextureCache::getInstance()->removeAllTextures();
        testsupport::headlessHost().stop();
    }
};

const ::testing::Environment* const kHostShutdown =
    ::testing::AddGlobalTestEnvironment(new HostShutdown);

}  // namespace

}  // namespace pieces_test
