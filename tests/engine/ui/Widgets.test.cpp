#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/TouchDispatcher.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Scale9Sprite.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ControlButton.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/TableView.h"
#include "support/RenderTestSupport.h"

using namespace engine;

namespace {

class WidgetTest : public testsupport::RenderTest {
protected:
    void SetUp() override {
        // The base class goes first because the director and drawing rely on it. The frame drawn
        // at the end gets the scene running before a test adds nodes or sends touches.
        RenderTest::SetUp();
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        drawFrame();
    }
    TouchDispatcher* touches() { return Director::getInstance()->getTouchDispatcher(); }
    // The dispatcher follows a finger by its id, so down, move and up must use the same one to
    // form a single touch.
    void down(float x, float y, int id = 1) { touches()->touchesBegan({id}, {Vec2(x, y)}); }
    void move(float x, float y, int id = 1) { touches()->touchesMoved({id}, {Vec2(x, y)}); }
    void up(float x, float y, int id = 1) { touches()->touchesEnded({id}, {Vec2(x, y)}); }
    void tap(float x, float y) {
        down(x, y);
        up(x, y);
    }

    Scene* scene = nullptr;
};

// Sees whatever the menu leaves: registered below it.
struct Catcher : TargetedTouchDelegate {
    int began = 0;
    bool touchBegan(Touch*) override {
        // Claiming the touch with true does not disturb the menu, which has been asked before.
        ++began;
        return true;
    }
};

TEST_F(WidgetTest, MenuSelectsOnDownActivatesOnReleaseInsideAndSwallows) {
    std::vector<std::string> log;
    MenuItemImage* item = MenuItemImage::create("button_normal.png", "button_selected.png");
    ASSERT_NE(item, nullptr);
    item->setCallback([&](MenuItem*) { log.push_back("activated"); });
    Menu* menu = Menu::create(item);
    EXPECT_EQ(menu->getPosition(), Vec2(320, 568));
    item->setPosition(0, 0);  // the middle of the screen; the item is 120 x 48
    scene->addChild(menu);
    Catcher catcher;
    // Lower priorities are asked first, so at 0 the catcher comes after the menu and counts just
    // the touches the menu did not swallow.
    touches()->addTargetedDelegate(&catcher, 0, true);

    // Centred on (320, 568), the item spans x 260 to 380 and y 544 to 592. This point is inside,
    // and (500, 900) is well outside.
    down(330, 570);
    EXPECT_TRUE(item->isSelected());
    EXPECT_TRUE(item->getSelectedImage()->isVisible());
    EXPECT_FALSE(item->getNormalImage()->isVisible());
    move(500, 900);  // slid off: no longer selected
    EXPECT_FALSE(item->isSelected());
    up(500, 900);
    EXPECT_TRUE(log.empty());

    tap(300, 560);
    EXPECT_EQ(log, std::vector<std::string>{"activated"});
    EXPECT_EQ(catcher.began, 0);  // swallowed
    tap(20, 20);                  // outside every item: the menu lets it through
    EXPECT_EQ(catcher.began, 1);

    // First the item is off in a live menu, then the menu is off around a live item. Either alone
    // must block the callback and let the touch through: the catcher goes from 1 to 3 while the
    // log stays at one entry.
    item->setEnabled(false);
    tap(320, 568);
    menu->setEnabled(false);
    item->setEnabled(true);
    tap(320, 568);
    EXPECT_EQ(log.size(), 1u);
    EXPECT_EQ(catcher.began, 3);
    // The catcher lives on the stack, so it must be unregistered before the test returns.
    touches()->removeDelegate(&catcher);
}

// A full-screen catcher lets nothing through to what lies beneath: not a touch outside its
// items or the design area, not a second finger while the first presses an item; only the
// finger that went down on the item activates it.
TEST_F(WidgetTest, ACatcherMenuTakesEveryTouchButOnlyItsPressingFingerActivates) {
    int activations = 0;
    MenuItemImage* item = MenuItemImage::create("button_normal.png", "button_selected.png");
    ASSERT_NE(item, nullptr);
    item->setCallback([&](MenuItem*) { ++activations; });
    item->setPosition(0, 0);  // 120 x 48 in the middle of the screen
    Menu* menu = Menu::create(item);
    menu->setCatchesEveryTouch(true);
    scene->addChild(menu);
    Catcher beneath;
    touches()->addTargetedDelegate(&beneath, 0, true);

    for (Vec2 at : {Vec2(20, 20), Vec2(-50, 568), Vec2(700, 1200), Vec2(320, -1)}) {
        down(at.x, at.y, 2);
        move(at.x + 300, at.y, 2);
        up(320, 568, 2);  // lifting on the item activates nothing
    }
    down(320, 568, 1);
    down(20, 20, 2);    // a second finger while the item is pressed
    move(320, 568, 2);  // ... and slid onto it
    up(320, 568, 2);
    EXPECT_TRUE(item->isSelected()) << "the second finger's moves do not move the press";
    up(320, 568, 1);
    EXPECT_EQ(activations, 1);
    EXPECT_EQ(beneath.began, 0);

    menu->setVisible(false);
    tap(20, 20);
    EXPECT_EQ(beneath.began, 1) << "a hidden catcher catches nothing";
    touches()->removeDelegate(&beneath);
}

TEST_F(WidgetTest, MenuHandlerMayRemoveTheMenu) {
    MenuItemImage* item = MenuItemImage::create("button_normal.png", "");
    Menu* menu = Menu::create(item);
    scene->addChild(menu);
    // The menu is detached from inside its own touch handling, so the rest of that handling has to
    // cope with a menu that has no parent any more.
    item->setCallback([menu](MenuItem*) { menu->removeFromParent(); });
    tap(320, 568);
    EXPECT_EQ(menu->getParent(), nullptr);
    drawFrame();
}

struct Receiver : Object {
    std::vector<std::string> calls;
    void pressed(Object* sender) { calls.push_back("pressed"); }
    void buttonEvent(Object* sender, ControlEvent event) {
        // Anything but the two expected events is logged as "other", so an unwanted one breaks the
        // exact comparison of the list.
        calls.push_back(event == ControlEvent::TouchDown       ? "down"
                        : event == ControlEvent::TouchUpInside ? "upInside"
                                                               : "other");
    }
};

TEST_F(WidgetTest, ToggleCyclesThroughItsItemsThenCallsItsTarget) {
    Receiver receiver;
    MenuItemToggle* toggle =
        MenuItemToggle::create({MenuItemImage::create("quad.png", "quad.png"),
                                MenuItemImage::create("carrot.png", "carrot.png")},
                               &receiver, menu_selector(Receiver::pressed));
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->getContentSize(), Size(32, 32));
    scene->addChild(Menu::create(toggle));
    // Each tap moves to the next item and wraps after the last: with two items the index goes 0,
    // 1, 0. The target hears of both taps.
    tap(320, 568);
    EXPECT_EQ(toggle->getSelectedIndex(), 1u);
    tap(320, 568);
    EXPECT_EQ(toggle->getSelectedIndex(), 0u);
    EXPECT_EQ(receiver.calls.size(), 2u);
}

TEST_F(WidgetTest, ControlButtonSendsDownAndUpInsideAtItsOwnPriority) {
    Receiver receiver;
    ControlButton* button = ControlButton::create(Scale9Sprite::create("nine.png"));
    ASSERT_NE(button, nullptr);
    button->setBackgroundSpriteForState(Scale9Sprite::create("button_selected.png"),
                                        ControlState::Highlighted);
    button->setPreferredSize(Size(200, 100));
    button->setZoomOnTouchDown(false);
    button->setTouchPriority(-200);
    button->setPosition(320, 290);
    // Just these two events are subscribed, so a release outside the button adds nothing to the
    // receiver's list.
    button->addTargetWithActionForControlEvents(
        &receiver, control_selector(Receiver::buttonEvent),
        ControlEvent::TouchDown | ControlEvent::TouchUpInside);
    scene->addChild(button);
    // A menu at -128 under the same spot: the button's -200 is asked first.
    MenuItemImage* item = MenuItemImage::create("button_normal.png", "");
    int menuHits = 0;
    item->setCallback([&](MenuItem*) { ++menuHits; });
    Menu* menu = Menu::create(item);
    menu->setPosition(320, 290);
    scene->addChild(menu);

    // The button reaches 100 sideways and 50 up and down from its centre at (320, 290), so this
    // point near its corner still counts as inside.
    down(400, 330);
    EXPECT_TRUE(button->isHighlighted());
    EXPECT_TRUE(button->getBackgroundSpriteForState(ControlState::Highlighted)->isVisible());
    EXPECT_FLOAT_EQ(button->getScale(), 1);
    up(400, 330);
    EXPECT_EQ(receiver.calls, (std::vector<std::string>{"down", "upInside"}));
    EXPECT_EQ(menuHits, 0);

    button->setZoomOnTouchDown(true);
    down(320, 290);
    // The zoom lasts while the finger is down and must be undone by a release anywhere, or the
    // button would stay enlarged.
    EXPECT_FLOAT_EQ(button->getScale(), 1.1f);
    up(600, 1000);  // released outside: no up-inside
    EXPECT_FLOAT_EQ(button->getScale(), 1);
    // The list is now down, upInside, down; a wrongly sent up-inside would be last.
    EXPECT_EQ(receiver.calls.back(), "down");
}

// Serves as both data source and delegate. Changing count has no effect on the table by itself:
// reloadData() must follow.
class Ranking : public TableViewDataSource, public TableViewDelegate {
public:
    unsigned count = 20;
    std::vector<unsigned> touched;
    unsigned numberOfCellsInTableView(TableView*) override { return count; }
    Size cellSizeForTable(TableView*) override { return Size(480, 122); }
    TableViewCell* tableCellAtIndex(TableView* table, unsigned idx) override {
        // Reuses a cell that scrolled out of view if the table has one. No index is set here;
        // tableCellTouched() reads the one the table assigned.
        TableViewCell* cell = table->dequeueCell();
        return cell ? cell : TableViewCell::create();
    }
    void tableCellTouched(TableView*, TableViewCell* cell) override {
        touched.push_back(cell->getIdx());
    }
};

TEST_F(WidgetTest, TableFillsFromTheBottomAndStartsAtTheTop) {
    Ranking ranking;
    TableView* table = TableView::create(&ranking, Size(480, 620));
    table->setDelegate(&ranking);
    table->setPosition(80, 226);
    scene->addChild(table);
    // 20 rows of 122 = 2440 points; the top of the content shows first, so the highest
    // rows (the best entries) are in view, row 19 at the top.
    std::vector<unsigned> shown = table->indicesInView();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), 19u);
    // The view shows content from 2440 - 620 = 1820 upwards. Row 14 spans 1708 to 1830, so its top
    // 10 points are still visible and it counts as in view.
    EXPECT_EQ(shown.front(), 14u);
    TableViewCell* top = table->cellAtIndex(19);
    EXPECT_FLOAT_EQ(top->convertToWorldSpace(Vec2(0, 122)).y, 226 + 620);

    tap(300, 226 + 620 - 10);  // inside the top cell
    EXPECT_EQ(ranking.touched, std::vector<unsigned>{19});

    // Drag up by far more than the content: clamped at the bottom, row 0 in view.
    down(300, 300);
    // The content can travel 1820 points and the finger goes 2700, so the offset has to stop at
    // its limit.
    move(300, 400);
    move(300, 3000);
    up(300, 3000);
    EXPECT_EQ(table->getContentOffset(), table->maxContainerOffset());
    EXPECT_EQ(table->indicesInView().front(), 0u);
    EXPECT_EQ(ranking.touched.size(), 1u);  // a drag is not a tap

    // Few rows hang from the top: the last row is the highest cell.
    ranking.count = 3;
    table->reloadData();
    EXPECT_EQ(table->indicesInView(), (std::vector<unsigned>{0, 1, 2}));
    EXPECT_FLOAT_EQ(table->cellAtIndex(2)->convertToWorldSpace(Vec2(0, 122)).y, 226 + 620);
    // Three rows take 366 of the 620 points, so the lowest cell ends at 480 and the 254 points
    // below it stay empty.
    EXPECT_FLOAT_EQ(table->cellAtIndex(0)->convertToWorldSpace(Vec2()).y, 226 + 620 - 3 * 122);
    ranking.count = 0;
    table->reloadData();
    EXPECT_TRUE(table->indicesInView().empty());
    drawFrame();
}

}  // namespace

namespace {

// Cells whose content pokes out of the view on every side.
class WideCells : public TableViewDataSource {
public:
    unsigned numberOfCellsInTableView(TableView*) override { return 2; }
    Size cellSizeForTable(TableView*) override { return Size(200, 100); }
    TableViewCell* tableCellAtIndex(TableView*, unsigned) override {
        TableViewCell* cell = TableViewCell::create();
        LayerColor* wide = LayerColor::create(Color4B{255, 255, 255, 255}, 600, 300);
        wide->setPosition(-200, -100);
        cell->addChild(wide);
        return cell;
    }
};

TEST_F(WidgetTest, TableDrawsOnlyInsideItsView) {
    WideCells cells;
    TableView* table = TableView::create(&cells, Size(200, 200));
    table->setPosition(200, 400);
    scene->addChild(table);
    drawFrame();
    using testsupport::rgba;
    EXPECT_EQ(pixelAt(300, 500), rgba(255, 255, 255, 255));
    EXPECT_EQ(pixelAt(150, 500), rgba(0, 0, 0, 255));
    EXPECT_EQ(pixelAt(300, 380), rgba(0, 0, 0, 255));
    EXPECT_EQ(pixelAt(300, 620), rgba(0, 0, 0, 255));
    // Outside the table the frame is not clipped.
    LayerColor* after = LayerColor::create(Color4B{0, 0, 255, 255}, 50, 50);
    scene->addChild(after);
    drawFrame();
    EXPECT_EQ(pixelAt(20, 20), rgba(0, 0, 255, 255));
}

}  // namespace
