#pragma once

#include <string>
#include <vector>

#include "PiecesTestSupport.h"
#include "engine/audio/RecordingSoundBackend.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

namespace play_layers_test {

/// Scene test on the shipped tables and art: every shared atlas page is indexed, the player
/// record lives in a store folder of its own, sounds go to a recording backend, and an
/// optional folder under tests/fixtures/layers comes first on the search path.
class PlayLayersTest : public pieces_test::SceneTest {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Puts tests/fixtures/layers/<name> before the shipped resources and reloads the tables.
    void useFixture(const std::string& name);
    /// Runs a fresh scene holding `node` and steps one frame.
    engine::Scene* runWith(engine::Node* node);
    /// The sound calls since the last take ("playEffect id=… file=X loop=…").
    std::vector<std::string> takeSounds() { return sounds()->takeCalls(); }
    /// The file names of the effects played since the last take.
    std::vector<std::string> takeEffectFiles();
    engine::RecordingSoundBackend* sounds();

private:
    std::string m_storeDirectory;
};

/// A full-window layer that claims, swallows and counts every touch that reaches it: what
/// lies below the layer under test.
class TouchCounter : public engine::Layer {
public:
    static TouchCounter* create() {
        auto* counter = engine::createAutoreleased<TouchCounter>();
        counter->setTouchMode(engine::TouchMode::OneByOne);
        counter->setTouchEnabled(true);
        return counter;
    }
    bool touchBegan(engine::Touch*) override {
        ++touches;
        return true;
    }
    int touches = 0;
};

/// Whether `node` or a descendant is a sprite showing the image `file` (by texture and rect).
bool showsImage(engine::Node* node, const std::string& file);
/// The sprites among `node`'s direct children.
std::vector<engine::Node*> spriteChildren(engine::Node* node);

}  // namespace play_layers_test
