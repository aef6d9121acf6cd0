/*
 * Registers nodes as observers of named events, posts events and compares what each node heard. A
 * node stores the object pointer of every post it receives, so order and null senders can be
 * checked. The center is one shared instance, so each test leaves none of its observers
 * registered.
 */
#include "engine/base/NotificationCenter.h"

#include <gtest/gtest.h>

#include "engine/base/Boxes.h"
#include "engine/scene/Node.h"
#include "support/EngineTest.h"

using namespace engine;
using namespace enginetest;

namespace {

class Listener : public Node {
public:
    std::vector<Object*> heard;
    void hear(Object* object) { heard.push_back(object); }
    static Listener* make() {
        auto* l = new Listener();
        l->init();
        // The pool takes over the creation reference, so tests can use the plain pointer without
        // releasing it.
        l->autorelease();
        return l;
    }
};

class NotificationCenterTest : public EngineTest {
protected:
    NotificationCenter* center = NotificationCenter::getInstance();
};

TEST_F(NotificationCenterTest, ObserversHearTheirNameAndTheirSender) {
    Listener* any = Listener::make();
    Listener* fromA = Listener::make();
    String* a = String::create("a");
    String* b = String::create("b");
    center->addObserver(any, notification_selector(Listener::hear), "event");
    center->addObserver(any, notification_selector(Listener::hear), "event");  // once only
    // A sender filter passes posts from that sender and posts without one: this node hears a and
    // null, but not b.
    center->addObserver(fromA, notification_selector(Listener::hear), "event", a);
    center->postNotification("event", a);
    center->postNotification("event", b);
    center->postNotification("event");
    center->postNotification("other", a);
    EXPECT_EQ(any->heard, (std::vector<Object*>{a, b, nullptr}));
    EXPECT_EQ(fromA->heard, (std::vector<Object*>{a, nullptr}));

    center->removeObserver(any, "event");
    center->postNotification("event", a);
    EXPECT_EQ(any->heard.size(), 3u);
    EXPECT_EQ(center->removeAllObservers(fromA), 1);
    EXPECT_EQ(center->observerCount(), 0u);
}

TEST_F(NotificationCenterTest, ADestroyedNodeIsNeverCalled) {
    Listener* kept = Listener::make();
    // Kept out of the autorelease pool, so the release below destroys it while still registered.
    auto* gone = new Listener();
    gone->init();
    center->addObserver(gone, notification_selector(Listener::hear), "event");
    center->addObserver(kept, notification_selector(Listener::hear), "event");
    gone->release();
    center->postNotification("event");
    EXPECT_EQ(kept->heard.size(), 1u);
    EXPECT_EQ(center->observerCount(), 1u);
    center->removeAllObservers(kept);
}

}  // namespace
