/*
 * Checks that nodes report the image, sprite frame or text they display, and that a search by
 * image name uses the same facts. Each node is asked to fill a NodeDescription, whose fields are
 * compared with a table. The sprites depend on shared caches, so the atlas frames and the image
 * region index are loaded before the nodes that need them are created.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/automation/NodeJson.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/NodeDescription.h"
#include "engine/scene/Scene.h"
#include "engine/text/LabelBMFont.h"
#include "engine/text/LabelTTF.h"
#include "support/RenderTestSupport.h"

using namespace engine;

namespace {

class NodeDescribeTest : public testsupport::RenderTest {};

// A null node records a failure but still yields an empty description, so the remaining cases run.
NodeDescription describe(const Node* node) {
    NodeDescription description;
    EXPECT_NE(node, nullptr);
    if (node) node->describe(description);
    return description;
}

TEST_F(NodeDescribeTest, SpritesAndLabelsSayWhatTheyShow) {
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("atlas.plist"));
    struct Case {
        const char* what;
        Node* node;
        const char* image;
        const char* frame;
        const char* text;  // nullptr: not a label
    };
    // Image and frame exclude each other: a sprite made from a file leaves frame empty, one made
    // from a frame name leaves image empty, and labels leave both empty.
    const Case cases[] = {
        {"plain image", Sprite::create("carrot.png"), "carrot.png", "", nullptr},
        {"sprite frame", Sprite::createWithSpriteFrameName("bar.png"), "", "bar.png", nullptr},
        {"system-font label", LabelTTF::create("开始 1", "Any Font", 20), "", "", "开始 1"},
        {"bitmap-font label", LabelBMFont::create("120", "digits.fnt"), "", "", "120"},
    };
    for (const Case& c : cases) {
        NodeDescription d = describe(c.node);
        EXPECT_EQ(d.image, c.image) << c.what;
        EXPECT_EQ(d.frame, c.frame) << c.what;
        EXPECT_EQ(d.text.has_value(), c.text != nullptr) << c.what;
        // Both sides are tested because a mismatch was already reported above and reading an empty
        // optional is undefined.
        if (c.text && d.text) {
            EXPECT_EQ(*d.text, c.text) << c.what;
        }
    }

    // An image packed into an atlas page is still found by its file name.
    ASSERT_TRUE(TextureCache::getInstance()->addImageRegionIndex("atlas.plist"));
    Scene* scene = Scene::create();
    Sprite* packed = Sprite::create("quad.png");
    ASSERT_NE(packed, nullptr);
    scene->addChild(packed);
    std::vector<const Node*> found = findNodesByImage(scene, "quad.png");
    // Stops here on a wrong count, since found[0] below needs an element.
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], packed);
    EXPECT_EQ(describe(packed).frame, "");
    // The index lives in the shared cache, so it is dropped to keep later tests from resolving
    // file names through it.
    TextureCache::getInstance()->removeImageRegionIndex();
}

}  // namespace
