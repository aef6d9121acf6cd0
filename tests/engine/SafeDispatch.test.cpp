// One table: each container that walks a list of callbacks, against each thing a callback
// may do to that list while it is being walked. Add a harness to cover another container.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/NotificationCenter.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/ActionManager.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scheduler/Scheduler.h"
#include "support/EngineTest.h"

using namespace engine;
using namespace enginetest;

namespace {

enum class Mutation { RemoveSelf, RemoveEarlier, RemoveLater, RemoveOwner, AddNew, ClearAll };

const char* nameOf(Mutation m) {
    switch (m) {
        case Mutation::RemoveSelf: return "remove itself";
        case Mutation::RemoveEarlier: return "remove an earlier sibling";
        case Mutation::RemoveLater: return "remove a later sibling";
        case Mutation::RemoveOwner: return "remove the owner";
        case Mutation::AddNew: return "add a new entry";
        case Mutation::ClearAll: return "clear everything";
    }
    return "?";
}

/// A container with three entries "0", "1", "2" (in the order the walk calls them) that
/// all belong to one owner in the running scene. Entry "1" runs the hook when called.
class Harness {
public:
    virtual ~Harness() = default;
    virtual const char* name() const = 0;
    virtual void build() = 0;
    virtual void walk() = 0;
    virtual void remove(int index) = 0;
    virtual void removeOwner() = 0;
    virtual void addNew() = 0;
    virtual void clearAll() = 0;
    /// True when an entry added during the walk is called in it at once (a child added to
    /// a running parent enters at once); it must still be called exactly once.
    virtual bool addedJoinsTheWalk() const { return false; }

    void called(const std::string& entry) {
        calls.push_back(entry);
        if (entry == "1" && hook) {
            auto once = std::move(hook);
            hook = nullptr;
            once();
        }
    }
    std::vector<std::string> calls;
    std::function<void()> hook;

protected:
    Scene* scene() {
        if (!Director::getInstance()->getRunningScene())
            Director::getInstance()->runWithScene(Scene::create());
        return Director::getInstance()->getRunningScene();
    }
};

// Entries are drawn children of the owner; the walk is a visit of the scene.
class ChildListHarness : public Harness {
    struct Entry : public Node {
        std::string id;
        Harness* harness;
        void draw(Renderer&, const AffineTransform&) override { harness->called(id); }
    };
    Entry* make(const std::string& id) {
        auto* e = new Entry();
        e->init();
        e->autorelease();
        e->id = id;
        e->harness = this;
        return e;
    }
    Node* m_owner = nullptr;
    Entry* m_entries[3] = {};

public:
    const char* name() const override { return "child list"; }
    void build() override {
        m_owner = Node::create();
        scene()->addChild(m_owner);
        for (int i = 0; i < 3; ++i) m_owner->addChild(m_entries[i] = make(std::to_string(i)));
    }
    void walk() override { scene()->visit(fakeRenderer(), AffineTransform::identity()); }
    void remove(int index) override { m_entries[index]->removeFromParent(); }
    void removeOwner() override { m_owner->removeFromParent(); }
    void addNew() override { m_owner->addChild(make("new")); }
    void clearAll() override { m_owner->removeAllChildren(); }
};

// Entries are children of the owner; the walk is the owner entering the scene again.
class EnterWalkHarness : public Harness {
    struct Entry : public Node {
        std::string id;
        Harness* harness;
        void onEnter() override {
            Node::onEnter();
            harness->called(id);
        }
    };
    Entry* make(const std::string& id) {
        auto* e = new Entry();
        e->init();
        e->autorelease();
        e->id = id;
        e->harness = this;
        return e;
    }
    Ref<Node> m_owner;
    Entry* m_entries[3] = {};
    bool m_ownerTakenOut = false;

public:
    const char* name() const override { return "child list (enter)"; }
    bool addedJoinsTheWalk() const override { return true; }
    void build() override {
        m_owner = Node::create();
        for (int i = 0; i < 3; ++i) m_owner->addChild(m_entries[i] = make(std::to_string(i)));
        scene();
    }
    void walk() override {
        if (m_ownerTakenOut) return;
        scene()->addChild(m_owner);
        m_owner->removeFromParent(false);
    }
    void remove(int index) override { m_entries[index]->removeFromParent(); }
    void removeOwner() override {
        m_ownerTakenOut = true;
        m_owner->removeFromParent();
    }
    void addNew() override { m_owner->addChild(make("new")); }
    void clearAll() override { m_owner->removeAllChildren(); }
};

// Entries are one-at-a-time layers under the owner; the walk is a tap.
class TouchHarness : public Harness {
    struct Entry : public Layer {
        std::string id;
        Harness* harness;
        bool touchBegan(Touch*) override {
            harness->called(id);
            return false;
        }
    };
    Entry* make(const std::string& id) {
        auto* e = new Entry();
        e->init();
        e->autorelease();
        e->id = id;
        e->harness = this;
        e->setTouchMode(TouchMode::OneByOne);
        e->setTouchEnabled(true);
        return e;
    }
    Node* m_owner = nullptr;
    Entry* m_entries[3] = {};
    TouchDispatcher* dispatcher() { return Director::getInstance()->getTouchDispatcher(); }

public:
    const char* name() const override { return "touch dispatcher"; }
    void build() override {
        m_owner = Node::create();
        scene()->addChild(m_owner);
        // Newest is asked first, so add in reverse to be walked as 0, 1, 2.
        for (int i = 2; i >= 0; --i) m_owner->addChild(m_entries[i] = make(std::to_string(i)));
    }
    void walk() override {
        dispatcher()->touchesBegan({1}, {{5, 5}});
        dispatcher()->touchesEnded({1}, {{5, 5}});
    }
    void remove(int index) override { m_entries[index]->removeFromParent(); }
    void removeOwner() override { m_owner->removeFromParent(); }
    void addNew() override { m_owner->addChild(make("new")); }
    void clearAll() override { dispatcher()->removeAllDelegates(); }
};

// Entries are nodes under one owner in the running scene, made by `make`; each calls back
// through whichever of its methods the container calls.
class OwnedEntriesHarness : public Harness {
public:
    void build() override {
        m_owner = Node::create();
        scene()->addChild(m_owner);
        for (int i = 0; i < 3; ++i) m_entries[i] = make(std::to_string(i));
    }
    void removeOwner() override { m_owner->removeFromParent(); }
    void addNew() override { make("new"); }

protected:
    struct Entry : public Node {
        std::string id;
        Harness* harness;
        void hear(Object*) { harness->called(id); }
        void tick(float) { harness->called(id); }
    };
    /// An entry under the owner; `make` registers it with the container.
    Entry* addEntry(const std::string& id) {
        auto* e = new Entry();
        e->init();
        e->autorelease();
        e->id = id;
        e->harness = this;
        m_owner->addChild(e);
        return e;
    }
    virtual Entry* make(const std::string& id) = 0;

    Node* m_owner = nullptr;
    Entry* m_entries[3] = {};
};

// The walk is a post. The centre does not retain observers, so removing the owner destroys
// entries in the middle of the post.
class NotificationHarness : public OwnedEntriesHarness {
    Entry* make(const std::string& id) override {
        Entry* e = addEntry(id);
        center()->addObserver(e, notification_selector(Entry::hear), "walk");
        return e;
    }
    static NotificationCenter* center() { return NotificationCenter::getInstance(); }

public:
    const char* name() const override { return "notification centre"; }
    void walk() override { center()->postNotification("walk"); }
    void remove(int index) override { center()->removeObserver(m_entries[index], "walk"); }
    void clearAll() override {
        for (Entry* e : m_entries) center()->removeAllObservers(e);
    }
};

// Each entry has a selector every frame; the walk is a frame of the scheduler. The scheduler
// does not retain targets, so removing the owner destroys entries in the middle of the walk.
class SchedulerHarness : public OwnedEntriesHarness {
    Entry* make(const std::string& id) override {
        Entry* e = addEntry(id);
        e->schedule(schedule_selector(Entry::tick));
        return e;
    }
    static Scheduler* scheduler() { return Director::getInstance()->getScheduler(); }

public:
    const char* name() const override { return "scheduler"; }
    void walk() override { scheduler()->update(1.0f / 60); }
    void remove(int index) override {
        m_entries[index]->unschedule(schedule_selector(Entry::tick));
    }
    void clearAll() override { scheduler()->unscheduleAll(); }
};

// Each entry runs an endless action; the walk is a frame of the action manager, which
// retains targets while they have actions.
class ActionHarness : public OwnedEntriesHarness {
    class Calling : public FiniteTimeAction {
    public:
        Calling(Harness* harness, std::string id) : m_harness(harness), m_id(std::move(id)) {
            setDuration(1000);
        }
        void step(float) override { m_harness->called(m_id); }
        bool isDone() const override { return false; }
        Calling* clone() const override {
            auto* copy = new Calling(m_harness, m_id);
            copy->autorelease();
            return copy;
        }

    private:
        Harness* m_harness;
        std::string m_id;
    };
    Entry* make(const std::string& id) override {
        Entry* e = addEntry(id);
        auto* action = new Calling(this, id);
        action->autorelease();
        e->runAction(action);
        return e;
    }
    static ActionManager* actions() { return Director::getInstance()->getActionManager(); }

public:
    const char* name() const override { return "action manager"; }
    void walk() override { actions()->update(1.0f / 60); }
    void remove(int index) override { m_entries[index]->stopAllActions(); }
    void clearAll() override { actions()->removeAllActions(); }
};

struct Case {
    Mutation mutation;
    std::vector<std::string> duringWalk;  // in walk order
    std::vector<std::string> nextWalk;    // sorted
};

class SafeDispatchTest : public EngineTest {};

TEST_F(SafeDispatchTest, CallbacksMayChangeTheListTheyAreCalledFrom) {
    const Case cases[] = {
        {Mutation::RemoveSelf, {"0", "1", "2"}, {"0", "2"}},
        {Mutation::RemoveEarlier, {"0", "1", "2"}, {"1", "2"}},
        {Mutation::RemoveLater, {"0", "1"}, {"0", "1"}},
        {Mutation::RemoveOwner, {"0", "1"}, {}},
        {Mutation::AddNew, {"0", "1", "2"}, {"0", "1", "2", "new"}},
        {Mutation::ClearAll, {"0", "1"}, {}},
    };
    std::vector<std::function<std::unique_ptr<Harness>()>> harnesses = {
        [] { return std::make_unique<ChildListHarness>(); },
        [] { return std::make_unique<EnterWalkHarness>(); },
        [] { return std::make_unique<TouchHarness>(); },
        [] { return std::make_unique<NotificationHarness>(); },
        [] { return std::make_unique<SchedulerHarness>(); },
        [] { return std::make_unique<ActionHarness>(); },
    };
    for (const auto& makeHarness : harnesses) {
        for (const Case& c : cases) {
            std::unique_ptr<Harness> h = makeHarness();
            const std::string label = std::string(h->name()) + ": " + nameOf(c.mutation);
            h->build();
            AutoreleasePool::current().drain();  // as after a frame: the tree owns the entries
            Harness* raw = h.get();
            h->hook = [raw, m = c.mutation] {
                switch (m) {
                    case Mutation::RemoveSelf: raw->remove(1); break;
                    case Mutation::RemoveEarlier: raw->remove(0); break;
                    case Mutation::RemoveLater: raw->remove(2); break;
                    case Mutation::RemoveOwner: raw->removeOwner(); break;
                    case Mutation::AddNew: raw->addNew(); break;
                    case Mutation::ClearAll: raw->clearAll(); break;
                }
            };
            h->walk();
            std::vector<std::string> expected = c.duringWalk;
            if (c.mutation == Mutation::AddNew && h->addedJoinsTheWalk())
                expected.insert(expected.begin() + 2, "new");
            EXPECT_EQ(h->calls, expected) << label;
            h->calls.clear();
            h->walk();
            std::sort(h->calls.begin(), h->calls.end());
            EXPECT_EQ(h->calls, c.nextWalk) << label << " (next walk)";
            Director::getInstance()->reset();
        }
    }
}

}  // namespace
