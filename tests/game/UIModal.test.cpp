/*
 * Checks that a modal layer beneath a popup's buttons keeps touches from whatever lies under the
 * popup, and that it either darkens the screen or leaves it as it was. Both tests build the same
 * scene twice, dimmed and undimmed, then tap or read pixels at chosen points. The fixture's
 * pointers refer to the scene built last, so a pass ends by resetting the director and the next
 * one builds anew.
 */
#include "Common/UIModal.h"
#include "PiecesTestSupport.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"

using namespace engine;
using pieces_test::SceneTest;

namespace {

// A layer that claims and counts the touches inside its area.
class CountingLayer : public Layer {
public:
    static CountingLayer* create(int priority, Rect area) {
        auto* layer = createAutoreleased<CountingLayer>();
        layer->setTouchMode(TouchMode::OneByOne);
        layer->setTouchPriority(priority);
        layer->setTouchEnabled(true);
        layer->m_area = area;
        return layer;
    }
    // A touch outside the area is refused and not counted, so began holds just the claimed
    // touches.
    bool touchBegan(Touch* touch) override {
        if (!m_area.containsPoint(touch->getLocation())) return false;
        ++began;
        return true;
    }
    void touchEnded(Touch*) override { ++ended; }
    int began = 0;
    int ended = 0;

private:
    Rect m_area;
};

class ModalTest : public SceneTest {
protected:
    // A red field that takes every touch, under a popup of a modal layer and a menu with one
    // 76 × 76 button centred on (150, 150).
    void build(bool dimmed) {
        Scene* scene = Scene::create();
        scene->addChild(LayerColor::create(Color4B{255, 0, 0, 255}));
        field = CountingLayer::create(0, Rect(0, 0, 640, 1136));
        scene->addChild(field);
        popup = Layer::create();
        modal = UIModal::create(dimmed);
        popup->addChild(modal, 0);
        // A test builds twice on one fixture, so taps from the first pass would spoil the second
        // count. The field's counters start at zero because the field itself is new.
        taps = 0;
        MenuItemSprite* button = MenuItemSprite::create(Sprite::create("pieces_icon.png"),
                                                        Sprite::create("pieces_icon.png"));
        button->setCallback([this](MenuItem*) { ++taps; });
        Menu* menu = Menu::create(button);
        // Offsets from the middle of the 640 × 1136 screen: 150 - 320 = -170 and 150 - 568 = -418.
        button->setPosition(150 - 320, 150 - 568);
        popup->addChild(menu, 1);
        scene->addChild(popup, 10);
        Director::getInstance()->runWithScene(scene);
        runFrames(1);
    }
    CountingLayer* field = nullptr;
    int taps = 0;
    Layer* popup = nullptr;
    UIModal* modal = nullptr;
};

TEST_F(ModalTest, TakesEveryTouchOutsideThePopupsButtons) {
    for (bool dimmed : {true, false}) {
        SCOPED_TRACE(dimmed ? "dimmed" : "undimmed");
        build(dimmed);
        EXPECT_EQ(modal->getContentSize(), Size(640, 1136));
        EXPECT_TRUE(modal->isTouchEnabled());
        // The button covers 112 to 188 on both axes, so (110, 150) misses its left edge by 2 and
        // must still be held back from the field.
        for (Vec2 where : {Vec2(400, 400), Vec2(5, 1130), Vec2(110, 150)}) {
            pieces_test::tapAt(where);
        }
        EXPECT_EQ(field->began, 0);
        EXPECT_EQ(taps, 0);

        pieces_test::tapAt(Vec2(150, 150));
        // Near the corner, 3 inside the right and bottom edges, so it still counts as a tap on the
        // button.
        pieces_test::tapAt(Vec2(185, 115));
        EXPECT_EQ(taps, 2);
        EXPECT_EQ(field->began, 0);

        popup->removeFromParent();
        pieces_test::tapAt(Vec2(400, 400));
        EXPECT_EQ(field->began, 1) << "the field takes touches again once the popup is gone";
        resetDirector();
    }
}

TEST_F(ModalTest, DimsWithBlackAtOpacity125OrDrawsNothing) {
    struct Case {
        bool dimmed;
        int red;
    };
    // Black at opacity 125 over red 255 leaves 255 × (255 - 125) / 255 = 130; at opacity 0 the red
    // stays 255.
    for (Case c : {Case{true, 130}, Case{false, 255}}) {
        SCOPED_TRACE(c.dimmed ? "dimmed" : "undimmed");
        build(c.dimmed);
        EXPECT_EQ(modal->getOpacity(), c.dimmed ? 125 : 0);
        EXPECT_EQ(modal->getColor(), Color3B::black());
        runFrames(1);
        std::vector<std::uint8_t> frame = host().readPixels();
        for (Vec2 where : {Vec2(10, 10), Vec2(320, 568), Vec2(630, 1126)}) {
            pieces_test::Pixel p =
                pieces_test::pixelAt(frame, host().width(), host().height(), where.x, where.y);
            EXPECT_NEAR(p.r, c.red, 2);
            EXPECT_EQ(p.g, 0);
            EXPECT_EQ(p.b, 0);
        }
        resetDirector();
    }
}

}  // namespace
