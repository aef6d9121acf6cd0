/*
 * Feeds finger events to the dispatcher and checks which handlers receive them, and in what order.
 * Targeted handlers are asked first, one finger at a time, and one that claims a finger gets its
 * later moves and its end or cancel; a claimer that swallows also hides the finger from everyone
 * behind it. Standard handlers then receive what is left, in batches. Most tests compare a shared
 * text log that the handlers append to, so one comparison covers both the receivers and their
 * order. The layer tests reach the same paths through nodes entering and leaving a running scene.
 */
#include "engine/input/TouchDispatcher.h"

#include <gtest/gtest.h>

#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "support/EngineTest.h"

using namespace engine;
using namespace enginetest;

namespace {

// Logs each call as name, event and finger id, such as "a.began1". Whether it claims is fixed at
// construction and applies to every finger it is asked about.
class Targeted : public TargetedTouchDelegate {
public:
    Targeted(std::string name, std::vector<std::string>* log, bool claims)
        : m_name(std::move(name)), m_log(log), m_claims(claims) {}
    bool touchBegan(Touch* t) override {
        note("began", t);
        return m_claims;
    }
    void touchMoved(Touch* t) override { note("moved", t); }
    void touchEnded(Touch* t) override { note("ended", t); }
    void touchCancelled(Touch* t) override { note("cancelled", t); }

private:
    void note(const char* what, Touch* t) {
        m_log->push_back(m_name + "." + what + std::to_string(t->getId()));
    }
    std::string m_name;
    std::vector<std::string>* m_log;
    bool m_claims;
};

// Writes one line per call with all finger ids appended, so fingers 1 and 2 beginning in one batch
// would read "std.began12". This makes the batching visible as well as the delivery.
class Standard : public StandardTouchDelegate {
public:
    Standard(std::vector<std::string>* log) : m_log(log) {}
    void touchesBegan(Touch* const* t, int n) override { note("began", t, n); }
    void touchesMoved(Touch* const* t, int n) override { note("moved", t, n); }
    void touchesEnded(Touch* const* t, int n) override { note("ended", t, n); }
    void touchesCancelled(Touch* const* t, int n) override { note("cancelled", t, n); }

private:
    void note(const char* what, Touch* const* t, int n) {
        std::string line = std::string("std.") + what;
        for (int i = 0; i < n; ++i) line += std::to_string(t[i]->getId());
        m_log->push_back(line);
    }
    std::vector<std::string>* m_log;
};

class TouchDispatcherTest : public EngineTest {
protected:
    TouchDispatcher* dispatcher = Director::getInstance()->getTouchDispatcher();
    std::vector<std::string> log;
    // These helpers send a batch of one finger. The default positions suit tests where only the
    // order of calls matters.
    void down(int id, Vec2 p = {10, 10}) { dispatcher->touchesBegan({id}, {p}); }
    void move(int id, Vec2 p = {20, 20}) { dispatcher->touchesMoved({id}, {p}); }
    void up(int id, Vec2 p = {20, 20}) { dispatcher->touchesEnded({id}, {p}); }
};

TEST_F(TouchDispatcherTest, TargetedHandlersAreAskedByPriorityThenNewestFirst) {
    Targeted a("a", &log, false), b("b", &log, false), c("c", &log, false), d("d", &log, false);
    Standard s(&log);
    dispatcher->addStandardDelegate(&s, -1000);  // standard ones always come after targeted
    // Added in the order d, b, a, c, so insertion order cannot pass by luck. Lower numbers go
    // first: a at -10, then c before b at 0 because c is newer, then d at 5.
    dispatcher->addTargetedDelegate(&d, 5, true);
    dispatcher->addTargetedDelegate(&b, 0, true);
    dispatcher->addTargetedDelegate(&a, -10, true);
    dispatcher->addTargetedDelegate(&c, 0, true);
    down(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a.began1", "c.began1", "b.began1", "d.began1",
                                             "std.began1"}));
    log.clear();
    // A targeted handler that declined the begin gets nothing more for that finger, so these two
    // events reach the standard handler alone.
    move(1);
    up(1);
    EXPECT_EQ(log, (std::vector<std::string>{"std.moved1", "std.ended1"})) << "nobody claimed it";
}

TEST_F(TouchDispatcherTest, TheClaimerGetsMovesAndEndAndASwallowerHidesTheTouch) {
    Targeted first("first", &log, false), claimer("claimer", &log, true),
        later("later", &log, true);
    Standard s(&log);
    // Added back to front, so the priorities decide. The first handler declines, the claimer takes
    // finger 1 and swallows it, and neither the later handler nor the standard one learns of it.
    dispatcher->addTargetedDelegate(&later, 10, false);
    dispatcher->addTargetedDelegate(&claimer, 0, true);
    dispatcher->addTargetedDelegate(&first, -5, false);
    dispatcher->addStandardDelegate(&s, 0);
    down(1);
    move(1);
    up(1);
    EXPECT_EQ(log, (std::vector<std::string>{"first.began1", "claimer.began1", "claimer.moved1",
                                             "claimer.ended1"}));

    log.clear();
    // With the swallower gone, finger 2 reaches the later handler. Its claim was registered
    // without swallowing, so the standard handler sees the same begin, move and cancel after it.
    dispatcher->removeDelegate(&claimer);
    down(2);
    move(2);
    dispatcher->touchesCancelled({2}, {{0, 0}});
    EXPECT_EQ(
        log, (std::vector<std::string>{"first.began2", "later.began2", "std.began2", "later.moved2",
                                       "std.moved2", "later.cancelled2", "std.cancelled2"}))
        << "a claim without swallowing leaves the touch to the others";
}

TEST_F(TouchDispatcherTest, SeveralFingersGoToTheirOwnClaimers) {
    // Claims fingers at or right of its left edge, and records moves as the id and ends as the
    // negated id, so one list of numbers shows both.
    struct ByArea : public TargetedTouchDelegate {
        float minX;
        std::vector<int> got;
        explicit ByArea(float x) : minX(x) {}
        bool touchBegan(Touch* t) override { return t->getLocation().x >= minX; }
        void touchMoved(Touch* t) override { got.push_back(t->getId()); }
        void touchEnded(Touch* t) override { got.push_back(-t->getId()); }
    } left(0), right(320);
    dispatcher->addTargetedDelegate(&left, 0, true);
    dispatcher->addTargetedDelegate(&right, 0, true);  // newer: asked first
    // Finger 1 at x 100 is declined by the right handler, since 100 is below 320, and falls to the
    // left one. Finger 2 at x 400 is claimed and swallowed by the right one, although the left
    // would accept it too.
    dispatcher->touchesBegan({1, 2}, {{100, 10}, {400, 10}});
    dispatcher->touchesMoved({1, 2}, {{110, 10}, {410, 10}});
    // The fingers lift in the reverse order, one call each, so the claim must be found by finger
    // id and not by position in the batch.
    dispatcher->touchesEnded({2}, {{410, 10}});
    dispatcher->touchesEnded({1}, {{110, 10}});
    EXPECT_EQ(left.got, (std::vector<int>{1, -1}));
    EXPECT_EQ(right.got, (std::vector<int>{2, -2}));
    EXPECT_EQ(dispatcher->activeTouchCount(), 0u);
}

TEST_F(TouchDispatcherTest, WithDispatchOffNewTouchesReachNobodyButClaimedOnesStillEnd) {
    Targeted claimer("claimer", &log, true);
    Standard s(&log);
    dispatcher->addTargetedDelegate(&claimer, 0, false);
    dispatcher->addStandardDelegate(&s, 0);
    down(1);
    dispatcher->setDispatchEvents(false);
    EXPECT_FALSE(dispatcher->isDispatchEvents());
    // Moves are dropped while dispatch is off, even for a claimed finger. The end at up(1) still
    // gets through, so a handler that saw the begin is not left holding a finger that has gone.
    move(1);
    down(2);
    move(2);
    up(1);
    dispatcher->setDispatchEvents(true);
    // Switching dispatch on again does not introduce finger 2 halfway: handlers never saw it
    // begin, so its move and end stay silent.
    move(2);
    up(2);
    EXPECT_EQ(log, (std::vector<std::string>{"claimer.began1", "std.began1", "claimer.ended1",
                                             "std.ended1"}))
        << "finger 2 went down while off and stays unseen";
}

TEST_F(TouchDispatcherTest, OddFingerSequencesAreHandledWithoutSurprises) {
    LogCapture capture;
    Targeted claimer("claimer", &log, true);
    dispatcher->addTargetedDelegate(&claimer, 0, true);
    // Finger 7 never went down, so its move and end reach no handler and leave a log message
    // instead.
    move(7);
    up(7);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(capture.contains("finger 7 is not down"));
    down(1);
    // A second begin for the same id first cancels the old touch and then starts a new one, so the
    // handler's begins and endings stay paired.
    down(1, {50, 50});  // the host lost an up
    EXPECT_EQ(log,
              (std::vector<std::string>{"claimer.began1", "claimer.cancelled1", "claimer.began1"}));
    // One location can serve one finger. Finger 1 is still down, so the active count becomes 2,
    // not 3.
    dispatcher->touchesBegan({3, 4}, {{1, 1}});  // mismatched lengths
    EXPECT_TRUE(capture.contains("2 finger ids but 1 locations"));
    EXPECT_EQ(dispatcher->activeTouchCount(), 2u);
    dispatcher->cancelAllTouches();
    EXPECT_EQ(dispatcher->activeTouchCount(), 0u);
}

TEST_F(TouchDispatcherTest, TouchesCarryTheirLocations) {
    struct Tracker : public TargetedTouchDelegate {
        Vec2 start, previous, now;
        bool touchBegan(Touch*) override { return true; }
        void touchMoved(Touch* t) override {
            start = t->getStartLocation();
            previous = t->getPreviousLocation();
            now = t->getLocation();
        }
    } tracker;
    dispatcher->addTargetedDelegate(&tracker, 0, true);
    down(1, {1, 2});
    move(1, {3, 4});
    // After the second move the previous location is (3, 4), where the first move ended, while the
    // start stays at (1, 2). A single move could not tell the two apart.
    move(1, {5, 6});
    EXPECT_EQ(tracker.start, Vec2(1, 2));
    EXPECT_EQ(tracker.previous, Vec2(3, 4));
    EXPECT_EQ(tracker.now, Vec2(5, 6));
    dispatcher->removeAllDelegates();
}

// -- Layers ---------------------------------------------------------------------------

class ClaimingLayer : public Layer {
public:
    std::string name;
    std::vector<std::string>* log = nullptr;
    static ClaimingLayer* make(const std::string& name, std::vector<std::string>* log,
                               int priority) {
        auto* layer = new ClaimingLayer();
        layer->init();
        layer->autorelease();
        layer->name = name;
        layer->log = log;
        // One-by-one mode makes the layer a targeted handler, which the delegate counts below rely
        // on. Enabling touches here does not register the layer yet; that happens when it enters a
        // running scene.
        layer->setTouchMode(TouchMode::OneByOne);
        layer->setTouchPriority(priority);
        layer->setTouchEnabled(true);
        return layer;
    }
    bool touchBegan(Touch*) override {
        log->push_back(name);
        return true;
    }
};

TEST_F(TouchDispatcherTest, LayersRegisterOnEnterAndTheirLaterControlsComeFirst) {
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    ClaimingLayer* modal = ClaimingLayer::make("modal", &log, -128);
    ClaimingLayer* menu = ClaimingLayer::make("menu", &log, -128);
    // Both layers have priority -128, so registration order decides. The child registers after its
    // parent and is therefore the newest, which lets a control inside a modal layer take the
    // finger before the layer does.
    modal->addChild(menu);
    EXPECT_EQ(dispatcher->targetedDelegateCount(), 0u) << "not running yet";
    const unsigned int refsBefore = modal->referenceCount();
    scene->addChild(modal);
    EXPECT_EQ(dispatcher->targetedDelegateCount(), 2u);
    EXPECT_EQ(modal->referenceCount(), refsBefore + 2) << "parent and dispatcher";
    down(1);
    up(1);
    EXPECT_EQ(log, (std::vector<std::string>{"menu"}));

    // Disabling touches on a running layer unregisters it at once. The log is not cleared, so the
    // second entry shows finger 2 reaching the modal layer.
    menu->setTouchEnabled(false);
    down(2);
    up(2);
    EXPECT_EQ(log, (std::vector<std::string>{"menu", "modal"}));

    // Leaving the running scene unregisters the layer without a call to disable its touches.
    modal->removeFromParent();
    EXPECT_EQ(dispatcher->targetedDelegateCount(), 0u);
}

TEST_F(TouchDispatcherTest, AStandardLayerGetsEveryTouchNobodySwallowed) {
    // No touch mode is set, so this layer is registered as a standard handler. It adds up the
    // batch sizes, so the total of 2 holds whether the fingers come together or in separate calls.
    struct AllTouches : public Layer {
        int began = 0;
        void touchesBegan(Touch* const*, int n) override { began += n; }
    };
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    auto* layer = new AllTouches();
    layer->init();
    layer->autorelease();
    layer->setTouchEnabled(true);
    scene->addChild(layer);
    dispatcher->touchesBegan({1, 2}, {{1, 1}, {2, 2}});
    EXPECT_EQ(layer->began, 2);
}

}  // namespace

namespace {

// A million fingers down, moved and cancelled (the app going to the background) must take
// work in proportion to the fingers: a lookup per finger that walks the fingers already down
// would make this run for hours, not seconds.
TEST_F(TouchDispatcherTest, AMillionFingersCostLinearTime) {
    // Keeps only counters, so the handler's own work per finger is constant and the running time
    // reflects the dispatcher.
    struct Counter : public TargetedTouchDelegate {
        bool claims;
        long began = 0, moved = 0, cancelled = 0;
        explicit Counter(bool c) : claims(c) {}
        bool touchBegan(Touch*) override {
            ++began;
            return claims;
        }
        void touchMoved(Touch*) override { ++moved; }
        void touchCancelled(Touch*) override { ++cancelled; }
    };
    constexpr int kFingers = 1000000;
    Counter front(true), behind(true);
    // Priority 1 places this handler after the front one at 0. It would claim any finger it was
    // asked about, so its count of 0 shows that swallowing held for the entire batch.
    dispatcher->addTargetedDelegate(&behind, 1, false);
    dispatcher->addTargetedDelegate(&front, 0, true);
    std::vector<int> ids(kFingers);
    std::vector<Vec2> at(kFingers, Vec2(5, 5));
    for (int i = 0; i < kFingers; ++i) ids[i] = i;
    // All ids from 0 to 999999 go down in a single call, so the last finger is added while 999999
    // others are already active.
    dispatcher->touchesBegan(ids, at);
    dispatcher->touchesMoved(ids, at);
    dispatcher->cancelAllTouches();
    EXPECT_EQ(front.began, kFingers);
    EXPECT_EQ(front.moved, kFingers);
    EXPECT_EQ(front.cancelled, kFingers);
    EXPECT_EQ(behind.began, 0) << "the front handler swallows every finger";
    EXPECT_EQ(dispatcher->activeTouchCount(), 0u);
}

// Cancelling everything goes by the order the fingers went down, not by their ids.
TEST_F(TouchDispatcherTest, CancelAllGoesInTheOrderFingersWentDown) {
    Targeted claimer("c", &log, true);
    dispatcher->addTargetedDelegate(&claimer, 0, true);
    down(9);
    down(2);
    down(5);
    // Lifting the middle finger must not disturb the order of the rest: 9 is cancelled before 5,
    // whereas sorting by id would give 5 and then 9.
    up(2);
    dispatcher->cancelAllTouches();
    EXPECT_EQ(log, (std::vector<std::string>{"c.began9", "c.began2", "c.began5", "c.ended2",
                                             "c.cancelled9", "c.cancelled5"}));
}

}  // namespace
