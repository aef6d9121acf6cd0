/*
 * Prepares the play-layer tests: shipped tables and art, a recording sound backend and a separate
 * player record, with helpers to run a node and inspect what it plays and shows. SetUp() goes
 * through useFixture(), which sets the search paths before the managers are reset, and only then
 * indexes the atlas pages found along those paths. A test may call useFixture() again to put its
 * own tables in front.
 */
#include "PlayLayersTestSupport.h"

#include <stdlib.h>

#include <filesystem>
#include <memory>

#include "TableFixture.h"
#include "UserDataManager.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/io/UserDefault.h"
#include "engine/render/Sprite.h"

using namespace engine;

namespace play_layers_test {

namespace {

void indexShippedPages() {
    std::filesystem::path pages = std::filesystem::path(CF_SOURCE_DIR) / "resources/pages";
    for (const auto& entry : std::filesystem::directory_iterator(pages)) {
        // index.plist lists the pages and is not one itself, so it is skipped.
        if (entry.path().extension() != ".plist" || entry.path().stem() == "index") continue;
        TextureCache::getInstance()->addImageRegionIndex("pages/" +
                                                         entry.path().filename().string());
    }
}

}  // namespace

void PlayLayersTest::SetUp() {
    SceneTest::SetUp();
    m_storeDirectory = testsupport::storeFolder();
    SoundEngine::getInstance().setBackend(std::make_unique<RecordingSoundBackend>());
    // The empty name leaves "resources" as the only path, dropping those the base class added; the
    // page names below resolve against it.
    useFixture("");
    indexShippedPages();
}

void PlayLayersTest::TearDown() {
    UserDataManager::resetForTesting();
    SceneTest::TearDown();
    SoundEngine::getInstance().setBackend(nullptr);
    FileUtils::getInstance().removeAllSearchPaths();
    resetTableManagers();
}

void PlayLayersTest::useFixture(const std::string& name) {
    FileUtils& files = FileUtils::getInstance();
    files.removeAllSearchPaths();
    // Added first, so a file here wins over the shipped one of the same name.
    if (!name.empty()) files.addSearchPath("tests/fixtures/layers/" + name);
    files.addSearchPath("resources");
    UserDataManager::resetForTesting();
    // Reset after the paths change, so that tables are read again from the new places.
    resetTableManagers();
}

Scene* PlayLayersTest::runWith(Node* node) {
    Scene* scene = Scene::create();
    scene->addChild(node);
    Director::getInstance()->runWithScene(scene);
    runFrames(1);
    return scene;
}

RecordingSoundBackend* PlayLayersTest::sounds() {
    // The cast is unchecked: it holds only while the backend installed by SetUp() is in place.
    return static_cast<RecordingSoundBackend*>(SoundEngine::getInstance().getBackend());
}

std::vector<std::string> PlayLayersTest::takeEffectFiles() {
    std::vector<std::string> files;
    // Taking empties the whole record, so calls other than effects are lost to a later
    // takeSounds().
    for (const std::string& call : takeSounds()) {
        if (call.rfind("playEffect", 0) != 0) continue;
        std::size_t from = call.find("file=");
        std::size_t to = call.find(' ', from);
        // In "playEffect id=3 file=x.mp3 loop=false", from is 16 and to is 26, so 5 characters are
        // cut from position 21: "x.mp3".
        files.push_back(call.substr(from + 5, to - from - 5));
    }
    return files;
}

bool showsImage(Node* node, const std::string& file) {
    if (auto* sprite = dynamic_cast<Sprite*>(node)) {
        TextureCache* cache = TextureCache::getInstance();
        // Images in an atlas share one texture, so they are compared by region; only a file
        // without a region is compared by texture.
        SpriteFrame* region = cache->hasImageRegion(file) ? cache->regionForImage(file) : nullptr;
        if (region && sprite->isFrameDisplayed(region)) return true;
        if (!region && sprite->getTexture() && sprite->getTexture() == cache->addImage(file))
            return true;
    }
    for (Node* child : node->getChildren()) {
        if (showsImage(child, file)) return true;
    }
    return false;
}

std::vector<Node*> spriteChildren(Node* node) {
    std::vector<Node*> sprites;
    // Looks one level down only, and keeps the order of the children.
    for (Node* child : node->getChildren()) {
        if (dynamic_cast<Sprite*>(child)) sprites.push_back(child);
    }
    return sprites;
}

}  // namespace play_layers_test
