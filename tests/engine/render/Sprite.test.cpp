/*
 * Checks what a sprite's visit hands to the renderer: the positions, texture coordinates and
 * colours of its quad's corners, and whether there is a quad at all. The cases first load
 * atlas.plist into the shared frame cache, since their sprites are made from its frames. They
 * switch GL submission off and read the renderer's pending quads between beginFrame and endFrame,
 * so numbers are compared directly and not through pixels. The renderer comes from the host, so
 * submission is switched on again at the end.
 */
#include "engine/render/Sprite.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "support/RenderTestSupport.h"

using namespace engine;

namespace {

class SpriteTest : public testsupport::RenderTest {};

// The look of a sprite the cases set up: position, scale, rotation, anchor, flips.
struct Pose {
    // Printed with the parent's name, the frame and the corner when a vertex differs, so a failure
    // points to one combination.
    const char* name;
    Vec2 position;
    float scaleX, scaleY, rotation;
    Vec2 anchor;
    // With ignoreAnchor the position places the sprite's origin instead of its anchor; scale and
    // rotation still work about the anchor.
    bool flipX, ignoreAnchor;
};

// std::to_string prints six decimals and the colour is left out, so two vertices that fail the
// exact comparison can still read the same in the message: look at the last bits or the colour
// then.
std::string describeVertex(const QuadVertex& v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ") uv " + std::to_string(v.u) +
           "," + std::to_string(v.v);
}

// A sprite drawn from its own visit writes exactly the quad of the general path (its transform
// rebuilt the plain way, concatenated with the parent's), under every kind of parent; == lets
// a zero's sign go.
TEST_F(SpriteTest, VisitWritesTheSameVerticesAsTheGeneralTransformUnderAnyParent) {
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("atlas.plist"));
    // The angles reach past one turn on purpose: 7290.5 is 20 full turns plus 90.5 degrees, and
    // 2.5e7 is 69444 turns plus 160 degrees, a size at which neighbouring floats lie 2 apart.
    const Pose poses[] = {
        {"unturned", {100.3f, 50.7f}, 1, 1, 0, {0.5f, 0.5f}, false, false},
        {"scaled and turned", {-20.25f, 333.5f}, 1.3f, 0.7f, 37.5f, {0.5f, 0.5f}, false, false},
        {"flipped at 90 degrees", {64, 64}, -1.5f, 2, 90, {0.25f, 0}, true, false},
        {"origin-placed, turned back", {10, 20}, 1, 1, -123.4f, {0.5f, 0.5f}, false, true},
        {"many turns", {320, 568}, 0.5f, 0.5f, 7290.5f, {1, 1}, false, false},
        {"beyond the quick reduction", {5, 6}, 1, 1, 2.5e7f, {0.5f, 0.5f}, false, false},
    };
    // concat applies its argument first, so the third parent scales and then moves: the point (1,
    // 1) goes to (2, 0.5) and ends at (9.5, 3.5).
    const struct {
        const char* name;
        AffineTransform parent;
    } parents[] = {
        {"identity", AffineTransform()},
        {"translation", AffineTransform::translation(30, -12.5f)},
        {"scale and translation",
         AffineTransform::translation(7.5f, 3).concat(AffineTransform::scaling(2, 0.5f))},
        {"mirror", AffineTransform::scaling(-1, 1)},
        {"turned", AffineTransform::translation(100, 0).concat(AffineTransform::rotation(0.3f))},
    };
    Renderer& renderer = *host().renderer();
    renderer.setGLSubmission(false);
    for (const Pose& pose : poses) {
        for (const auto& parent : parents) {
            // Sprites of an atlas frame that is packed turned, so the corners' looks differ.
            for (const char* frame : {"carrot.png", "bar.png"}) {
                // Two alike: one drawn, one whose transform is built the general way.
                Ref<Sprite> sprite(Sprite::createWithSpriteFrameName(frame));
                // The twin is never visited; its transform comes from nodeToParentTransform alone,
                // which makes it an independent reference for what visit computes.
                Ref<Sprite> twin(Sprite::createWithSpriteFrameName(frame));
                ASSERT_TRUE(sprite && twin);
                // Both get the same setters in the same order, so a difference in the quads can
                // come only from the path that built them.
                for (Sprite* s : {sprite.get(), twin.get()}) {
                    s->setPosition(pose.position);
                    s->setScaleX(pose.scaleX);
                    s->setScaleY(pose.scaleY);
                    s->setRotation(pose.rotation);
                    s->setAnchorPoint(pose.anchor);
                    s->setFlipX(pose.flipX);
                    s->setIgnoreAnchorPointForPosition(pose.ignoreAnchor);
                    // An opacity below 255 makes the colour comparison cover a faded sprite too.
                    s->setOpacity(200);
                }
                renderer.beginFrame();
                sprite->visit(renderer, parent.parent);
                ASSERT_EQ(renderer.pendingQuadCount(), 1);
                // Copied by value, so the comparison below doesn't depend on the pending list
                // after endFrame.
                const Quad drawn = renderer.pendingQuads()[0];
                renderer.endFrame();
                // The parent stands on the left because the sprite's own transform has to apply
                // first; swapped, a scaled or turned parent would give other corners.
                const Quad expected =
                    twin->makeQuad(parent.parent.concat(twin->nodeToParentTransform()));
                const QuadVertex* got[] = {&drawn.bl, &drawn.br, &drawn.tl, &drawn.tr};
                const QuadVertex* want[] = {&expected.bl, &expected.br, &expected.tl, &expected.tr};
                for (int i = 0; i < 4; ++i) {
                    // The comparison is exact, with no tolerance. A NaN fails it even when both
                    // sides have one, since NaN is unequal to itself.
                    const bool same = got[i]->x == want[i]->x && got[i]->y == want[i]->y &&
                                      got[i]->u == want[i]->u && got[i]->v == want[i]->v &&
                                      got[i]->color == want[i]->color;
                    // EXPECT keeps the loops going, so one run reports every wrong corner among
                    // the 6 x 5 x 2 = 60 quads.
                    EXPECT_TRUE(same) << pose.name << " under " << parent.name << ", " << frame
                                      << ", corner " << i << ": " << describeVertex(*got[i])
                                      << " against " << describeVertex(*want[i]);
                }
            }
        }
    }
    renderer.setGLSubmission(true);
}

// A subclass (the game's carrots and cards are sprites with behaviour of their own) draws
// through the same visit as a Sprite and writes the same quad.
TEST_F(SpriteTest, ASubclassDrawsTheSameQuadAsASprite) {
    // Overrides update alone, so visiting and drawing are inherited, while the dynamic type is no
    // longer Sprite itself.
    struct Ticking : Sprite {
        void update(float) override {}
    };
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("atlas.plist"));
    SpriteFrame* frame = SpriteFrameCache::getInstance()->spriteFrameByName("carrot.png");
    ASSERT_NE(frame, nullptr);
    Ref<Sprite> plain(Sprite::createWithSpriteFrame(frame));
    Ref<Sprite> derived = Ref<Sprite>::adopt(new Ticking());
    // The constructor alone gives no frame; createWithSpriteFrame covers that for the plain
    // sprite, and here the init call does it and reports failure.
    ASSERT_TRUE(plain && derived->initWithSpriteFrame(frame));
    for (Sprite* s : {plain.get(), derived.get()}) {
        s->setPosition(Vec2(120.5f, 80.25f));
        s->setScale(1.25f);
        s->setRotation(33);
        s->setOpacity(180);
    }
    Renderer& renderer = *host().renderer();
    renderer.setGLSubmission(false);
    renderer.beginFrame();
    // The order of the two visits decides the indices below: the plain sprite's quad is 0, the
    // subclass's is 1.
    plain->visit(renderer, AffineTransform());
    derived->visit(renderer, AffineTransform());
    ASSERT_EQ(renderer.pendingQuadCount(), 2);
    const Quad a = renderer.pendingQuads()[0];
    const Quad b = renderer.pendingQuads()[1];
    renderer.endFrame();
    const QuadVertex* got[] = {&b.bl, &b.br, &b.tl, &b.tr};
    const QuadVertex* want[] = {&a.bl, &a.br, &a.tl, &a.tr};
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(got[i]->x == want[i]->x && got[i]->y == want[i]->y && got[i]->u == want[i]->u &&
                    got[i]->v == want[i]->v && got[i]->color == want[i]->color)
            << "corner " << i << ": " << describeVertex(*got[i]) << " against "
            << describeVertex(*want[i]);
    }
    renderer.setGLSubmission(true);
}

// Whether a sprite draws follows every change that decides it, in whatever order they come,
// also where a later change undoes an earlier one.
TEST_F(SpriteTest, WhetherASpriteDrawsFollowsItsVisibilityOpacityBlendTextureAndChildren) {
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("atlas.plist"));
    SpriteFrame* frame = SpriteFrameCache::getInstance()->spriteFrameByName("carrot.png");
    ASSERT_NE(frame, nullptr);
    // The parent is never visited. It reaches the sprite only through the opacity it passes down,
    // which is what the two fade steps rely on.
    Ref<Node> parent(Node::create());
    Ref<Sprite> sprite(Sprite::createWithSpriteFrame(frame));
    Ref<Sprite> child(Sprite::createWithSpriteFrame(frame));
    ASSERT_TRUE(sprite && child);
    parent->addChild(sprite.get());
    // The steps build on each other, so their order matters. At opacity 0 the sprite is skipped
    // with the premultiplied blend but drawn with the additive one, hence 0, 1, 0 across those
    // three rows. With a child the count is 2, one quad for the sprite and one for the child, and
    // hiding the sprite takes both away.
    const struct {
        const char* change;
        // The lambdas capture by reference, so all of them change the same sprite, parent and
        // child, which must outlive the table.
        std::function<void()> apply;
        int quads;
    } steps[] = {
        {"as made", [] {}, 1},
        {"hidden", [&] { sprite->setVisible(false); }, 0},
        {"shown", [&] { sprite->setVisible(true); }, 1},
        {"opacity 0", [&] { sprite->setOpacity(0); }, 0},
        {"additive at opacity 0", [&] { sprite->setBlendFunc(BlendFunc::additive()); }, 1},
        {"premultiplied again", [&] { sprite->setBlendFunc(BlendFunc::premultiplied()); }, 0},
        {"opaque", [&] { sprite->setOpacity(255); }, 1},
        {"parent fades out", [&] { parent->setOpacity(0); }, 0},
        {"parent fades in", [&] { parent->setOpacity(255); }, 1},
        {"no texture", [&] { sprite->setTexture(nullptr); }, 0},
        {"a frame again", [&] { sprite->setDisplayFrame(frame); }, 1},
        {"with a child", [&] { sprite->addChild(child.get()); }, 2},
        {"hidden with a child", [&] { sprite->setVisible(false); }, 0},
        {"shown with a child", [&] { sprite->setVisible(true); }, 2},
        {"child taken away", [&] { child->removeFromParent(); }, 1},
    };
    Renderer& renderer = *host().renderer();
    renderer.setGLSubmission(false);
    for (const auto& step : steps) {
        step.apply();
        renderer.beginFrame();
        // Visits the same sprite again after each change, so a decision remembered from an earlier
        // frame and not refreshed shows up as a wrong count.
        sprite->visit(renderer, AffineTransform());
        EXPECT_EQ(renderer.pendingQuadCount(), step.quads) << step.change;
        renderer.endFrame();
    }
    renderer.setGLSubmission(true);
}

}  // namespace
