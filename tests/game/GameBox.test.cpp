/*
 * Opens a GameBox popup over a touch-counting layer in a fresh scene and checks what touches do to
 * it. open() builds the scene, hooks the shared listener to both answers and lets a second of
 * animation pass. A test then sends touches at fixed points and reads the outcome from the
 * listener's counts, the popup's parent, which is null once it has closed, and the floor's count
 * of touches that got through. Loops call resetDirector() between passes, since an answered popup
 * can't be used again.
 */
#include "GameBox.h"

#include <algorithm>

#include "FrontTestSupport.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/render/Sprite.h"
#include "engine/ui/ControlButton.h"

using namespace engine;

namespace {

// Counts the popup's callbacks and may add a node to the popup's parent while it runs.
class BoxListener : public Object {
public:
    void onOk(Object* sender) {
        ++oks;
        // Read during the callback, so it tells whether the popup was still attached when it
        // answered.
        sawParent = static_cast<Node*>(sender)->getParent() != nullptr;
        if (parent) parent->addChild(Node::create(), 0, 77);
    }
    void onCancel(Object*) { ++cancels; }
    int oks = 0;
    int cancels = 0;
    bool sawParent = false;
    Node* parent = nullptr;
};

// A layer under the popup that counts every touch it is offered.
class Floor : public Layer {
public:
    bool touchBegan(Touch*) override { return ++began, true; }
    int began = 0;
};

class GameBoxTest : public front_test::FrontTest {
protected:
    // Replaces scene, floor and box, so a test reads those fields anew after each call. Null means
    // the popup could not be created.
    GameBox* open(BOXTYPE type, bool okOnTouchDown) {
        scene = Scene::create();
        floor = createAutoreleased<Floor>();
        floor->setTouchMode(TouchMode::OneByOne);
        floor->setTouchEnabled(true);
        scene->addChild(floor);
        box = GameBox::create(type, okOnTouchDown);
        if (!box) return nullptr;
        held = box;  // the test looks at the popup after it removed itself
        box->setOKCallBack(&listener, menu_selector(BoxListener::onOk));
        box->setCancelCallBack(&listener, menu_selector(BoxListener::onCancel));
        scene->addChild(box, 100);
        runScene(scene);
        // Scale-in done and the OK area's pulse back at full size.
        runSeconds(1.0f);
        return box;
    }
    static void down(Vec2 at) {
        // down(), up() and the cancel in the pulse test share touch id 3, so a lift or cancel is
        // paired with its press.
        Director::getInstance()->getTouchDispatcher()->touchesBegan({3}, {at});
    }
    static void up(Vec2 at) {
        Director::getInstance()->getTouchDispatcher()->touchesEnded({3}, {at});
    }

    Scene* scene = nullptr;
    Floor* floor = nullptr;
    GameBox* box = nullptr;
    Ref<GameBox> held;

    // The popup goes before the world counts what is left alive.
    void TearDown() override {
        held = nullptr;
        FrontTest::TearDown();
    }
    // Counts add up over the open() calls of one test, so a test expects running totals or zeroes
    // them itself.
    BoxListener listener;
};

TEST_F(GameBoxTest, EveryTypeShowsItsPictureWithCloseAboveTheOkArea) {
    struct Case {
        BOXTYPE type;
        const char* picture;
        float okY;
        float closeY;
    };
    for (Case c : {Case{BoxTypeTimeOffer, "game_box_0_bg.png", 290, 720},
                   Case{BoxTypeNewPlayer, "game_box_3_bg.png", 320, 750},
                   Case{BoxTypeCombo1, "game_box_5_bg.png", 320, 750},
                   Case{BoxTypeCombo2, "game_box_6_bg.png", 320, 750},
                   Case{BoxTypeFirstVisit, "game_box_8_bg.png", 320, 750}}) {
        SCOPED_TRACE(c.picture);
        pieces_test::LogCapture log;
        ASSERT_NE(open(c.type, false), nullptr);
        // The front() call is evaluated only when the check fails, hence never on an empty list.
        EXPECT_TRUE(log.lines().empty()) << log.lines().front();
        auto* picture = dynamic_cast<Sprite*>(box->getContentLayer()->getChildren().at(0));
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->getImageName(), c.picture);
        EXPECT_EQ(box->getContentLayer()->getScale(), 1.0f);
        ControlButton* ok = box->getOkButton();
        EXPECT_EQ(ok->getPreferredSize(), Size(640, 700));
        // The area is 640 by 700 around this point. At y 290 it spans -60 to 640, at y 320 it
        // spans -30 to 670. Close sits 430 higher, 80 above the area's top, so half its scaled
        // height must stay under 80.
        EXPECT_EQ(ok->getPosition(), Vec2(320, c.okY));
        EXPECT_FALSE(ok->isZoomOnTouchDown());
        EXPECT_EQ(ok->getTouchPriority(), -128);
        ControlButton* close = box->getCloseButton();
        EXPECT_EQ(close->getPosition(), Vec2(590, c.closeY));
        EXPECT_EQ(close->getScale(), 1.5f);
        Rect okArea = ok->boundingBox();
        Rect closeArea = close->boundingBox();
        EXPECT_LE(okArea.getMinY(), 0) << "the OK area reaches the bottom edge";
        EXPECT_GT(closeArea.getMinY(), okArea.getMaxY()) << "close lies above the OK area";

        // Near the window's bottom corner accepts (the pulse is at full size); the close button
        // closes.
        pieces_test::tapAt(Vec2(10, 5));
        EXPECT_EQ(listener.oks, 1);
        EXPECT_EQ(box->getParent(), nullptr);
        resetDirector();
        open(c.type, false);
        pieces_test::tapAt(Vec2(590, c.closeY));
        EXPECT_EQ(listener.cancels, 1);
        EXPECT_EQ(box->getParent(), nullptr);
        // This floor came with the second open(), so its zero speaks for the close tap alone.
        EXPECT_EQ(floor->began, 0);
        listener.oks = listener.cancels = 0;
        resetDirector();
    }
}

// The OK area pulses; a touch at its very corner is taken at every moment of the pulse.
TEST_F(GameBoxTest, TheOkAreaTakesItsCornerThroughoutThePulse) {
    for (BOXTYPE type : {BoxTypeTimeOffer, BoxTypeNewPlayer}) {
        ASSERT_NE(open(type, false), nullptr);
        ControlButton* ok = box->getOkButton();
        // Measured once at full size, as the pulse changes the box later. For both types the
        // corner is (3, 3): x is 0 + 3, and the lower edge, -60 or -30, is raised to 0 before 3 is
        // added.
        const Rect area = ok->boundingBox();
        const Vec2 corner(area.getMinX() + 3, std::max(area.getMinY(), 0.0f) + 3);
        for (int frame = 0; frame < 60; ++frame) {
            down(corner);
            EXPECT_TRUE(ok->isHighlighted()) << "frame " << frame;
            // A cancel ends the press without accepting, so the popup stays open for the next
            // frame's press.
            Director::getInstance()->getTouchDispatcher()->touchesCancelled({3}, {corner});
            runFrames(1);
        }
        EXPECT_EQ(listener.oks, 0);
        resetDirector();
    }
}

TEST_F(GameBoxTest, OkFiresOnTouchDownOrOnLiftInsideAsAsked) {
    ASSERT_NE(open(BoxTypeNewPlayer, true), nullptr);
    down(Vec2(320, 300));
    EXPECT_EQ(listener.oks, 1) << "fires as the touch goes down";
    EXPECT_EQ(box->getParent(), nullptr);
    // The popup is already gone; the lift of the same touch must not accept a second time.
    up(Vec2(320, 300));
    EXPECT_EQ(listener.oks, 1);
    resetDirector();

    ASSERT_NE(open(BoxTypeNewPlayer, false), nullptr);
    down(Vec2(320, 300));
    EXPECT_EQ(listener.oks, 1) << "waits for the lift";
    // y 1000 is above the area's top at 670. The count still holds the 1 from the first half.
    up(Vec2(320, 1000));
    EXPECT_EQ(listener.oks, 1) << "a lift outside does not accept";
    EXPECT_NE(box->getParent(), nullptr);
    down(Vec2(320, 300));
    up(Vec2(330, 310));
    EXPECT_EQ(listener.oks, 2);
    EXPECT_EQ(box->getParent(), nullptr);
}

TEST_F(GameBoxTest, CallbackRunsBeforeRemovalAndMayAddToTheParent) {
    ASSERT_NE(open(BoxTypeFirstVisit, false), nullptr);
    listener.parent = scene;
    // The sender given here is null, yet onOk() dereferences what it receives, so the popup has to
    // pass on a real node.
    box->menuOK(nullptr);
    EXPECT_TRUE(listener.sawParent);
    EXPECT_NE(scene->getChildByTag(77), nullptr);
    EXPECT_EQ(box->getParent(), nullptr);
    box->menuCancel(nullptr);
    EXPECT_EQ(listener.cancels, 0) << "an answered popup answers nothing more";
}

TEST_F(GameBoxTest, WithoutCallbacksItJustClosesAndNothingBeneathIsTouched) {
    for (bool ok : {true, false}) {
        ASSERT_NE(open(BoxTypeCombo1, false), nullptr);
        box->setOKCallBack(nullptr, nullptr);
        box->setCancelCallBack(nullptr, nullptr);
        // Both points miss the OK area, whose top is 670, and the close button around (590, 750).
        pieces_test::tapAt(Vec2(20, 1100));
        pieces_test::tapAt(Vec2(620, 900));
        EXPECT_EQ(floor->began, 0);
        EXPECT_NE(box->getParent(), nullptr);
        pieces_test::tapAt(ok ? Vec2(320, 100) : Vec2(590, 750));
        EXPECT_EQ(box->getParent(), nullptr);
        // The point that gave no count before now reaches the floor, so it was the popup that held
        // the touch back.
        pieces_test::tapAt(Vec2(20, 1100));
        EXPECT_EQ(floor->began, 1);
        resetDirector();
    }
}

}  // namespace
