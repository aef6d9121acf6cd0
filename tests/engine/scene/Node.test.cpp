#include "engine/scene/Node.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/scene/ActionManager.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scheduler/Scheduler.h"
#include "support/EngineTest.h"

using namespace engine;
using namespace enginetest;

namespace {

// Absorbs float rounding from sines, cosines and inverted transforms at coordinates of up to about
// a thousand.
constexpr float kEps = 1e-3f;

void expectNear(Vec2 actual, Vec2 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, kEps) << what;
    EXPECT_NEAR(actual.y, expected.y, kEps) << what;
}

class NodeTest : public EngineTest {};

// -- Transforms -----------------------------------------------------------------------

struct TransformCase {
    const char* name;
    Vec2 position;
    Vec2 anchor;
    Size size;
    float scaleX, scaleY, rotation;
    // When set, the position places the node's origin, but scale and rotation still work about the
    // anchor.
    bool ignoreAnchor;
    // A point in the node's own space, measured from its origin and not from its anchor.
    Vec2 local;
    Vec2 expectedInParent;
};

TEST_F(NodeTest, NodeToParentTransformPlacesAnchorScalesAndRotatesClockwise) {
    // Some rows worked out: the centred 20 x 10 node has its corner at (100 - 10, 50 - 5) = (90,
    // 45), and at scale 2 at (100 - 20, 50 - 10) = (80, 40). Turned by 90 degrees, the middle of
    // its right edge, (10, 0) from the anchor, goes to (0, -10), so it lands at (100, 40). With
    // the anchor ignored and scale 0.5, the origin moves half way to the centre (320, 568), to
    // (160, 284).
    const TransformCase cases[] = {
        {"plain offset", {100, 50}, {0, 0}, {10, 10}, 1, 1, 0, false, {0, 0}, {100, 50}},
        {"anchor at centre is the position",
         {100, 50},
         {0.5f, 0.5f},
         {20, 10},
         1,
         1,
         0,
         false,
         {10, 5},
         {100, 50}},
        {"corner of centred node",
         {100, 50},
         {0.5f, 0.5f},
         {20, 10},
         1,
         1,
         0,
         false,
         {0, 0},
         {90, 45}},
        {"scale about the anchor",
         {100, 50},
         {0.5f, 0.5f},
         {20, 10},
         2,
         2,
         0,
         false,
         {0, 0},
         {80, 40}},
        {"90 degrees turns right edge down",
         {100, 50},
         {0.5f, 0.5f},
         {20, 10},
         1,
         1,
         90,
         false,
         {20, 5},
         {100, 40}},
        {"negative x scale flips", {100, 50}, {0, 0}, {10, 10}, -1, 1, 0, false, {10, 0}, {90, 50}},
        {"bottom-centre anchor",
         {320, 200},
         {0.5f, 0},
         {40, 80},
         1,
         1,
         0,
         false,
         {20, 80},
         {320, 280}},
        {"ignored anchor: origin at position",
         {0, 0},
         {0.5f, 0.5f},
         {640, 1136},
         1,
         1,
         0,
         true,
         {0, 0},
         {0, 0}},
        {"ignored anchor still scales about centre",
         {0, 0},
         {0.5f, 0.5f},
         {640, 1136},
         0.5f,
         0.5f,
         0,
         true,
         {0, 0},
         {160, 284}},
        {"ignored anchor keeps centre fixed",
         {0, 0},
         {0.5f, 0.5f},
         {640, 1136},
         0.1f,
         0.1f,
         30,
         true,
         {320, 568},
         {320, 568}},
    };
    for (const auto& c : cases) {
        Node* node = Node::create();
        node->setContentSize(c.size);
        node->setAnchorPoint(c.anchor);
        node->setPosition(c.position);
        node->setScaleX(c.scaleX);
        node->setScaleY(c.scaleY);
        node->setRotation(c.rotation);
        node->setIgnoreAnchorPointForPosition(c.ignoreAnchor);
        expectNear(node->nodeToParentTransform().apply(c.local), c.expectedInParent, c.name);
        // The same row read backwards checks the inverse. This works because no row has a scale of
        // zero, which could not be inverted.
        expectNear(node->parentToNodeTransform().apply(c.expectedInParent), c.local, c.name);
    }
}

// A node keeps the cosine and sine of its last rotation; whatever the order of changes, its
// transform must be exactly the one a fresh node with the final values computes.
TEST_F(NodeTest, TransformAfterAnyOrderOfChangesEqualsAFreshNodesExactly) {
    struct Step {
        // Picks the setter that the value goes to; a Move uses it for x and twice it for y.
        enum { Rotate, Move, Scale } kind;
        float value;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    // Minus zero compares equal to zero but has its own sign bit, and setting the same angle twice
    // is a change that changes nothing. Both could trip code that decides by comparison whether
    // the stored cosine and sine still hold.
    const Case cases[] = {
        {"turn, then move", {{Step::Rotate, 30}, {Step::Move, 7}}},
        {"turn, then back to zero", {{Step::Rotate, 30}, {Step::Move, 7}, {Step::Rotate, 0}}},
        {"turn, then to minus zero", {{Step::Rotate, 90}, {Step::Rotate, -0.0f}}},
        {"turn, scale, turn again",
         {{Step::Rotate, 45}, {Step::Scale, 2}, {Step::Rotate, 12.5f}, {Step::Move, 3}}},
        {"the same angle twice", {{Step::Rotate, 200}, {Step::Move, 1}, {Step::Rotate, 200}}},
    };
    for (const Case& c : cases) {
        Node* node = Node::create();
        node->setAnchorPoint(Vec2(0.5f, 0.5f));
        node->setContentSize(Size(40, 20));
        for (const Step& step : c.steps) {
            if (step.kind == Step::Rotate) node->setRotation(step.value);
            if (step.kind == Step::Move) node->setPosition(step.value, 2 * step.value);
            if (step.kind == Step::Scale) node->setScale(step.value);
            // Without this call the transform would be computed once at the end, and a cache left
            // stale between two changes would go unseen.
            node->nodeToParentTransform();  // computed, and cached, after each change
        }
        Node* fresh = Node::create();
        fresh->setAnchorPoint(Vec2(0.5f, 0.5f));
        fresh->setContentSize(Size(40, 20));
        // Read back from the first node, so both hold the same final values and differ only in the
        // way they got there.
        fresh->setPosition(node->getPosition());
        fresh->setScaleX(node->getScaleX());
        fresh->setScaleY(node->getScaleY());
        fresh->setRotation(node->getRotation());
        // Compared with ==, without the tolerance used elsewhere, since reusing the stored values
        // must not change the result at all.
        EXPECT_TRUE(node->nodeToParentTransform() == fresh->nodeToParentTransform()) << c.name;
    }
}

TEST_F(NodeTest, WorldConversionsFollowEveryAncestorIncludingLaterChanges) {
    Node* parent = Node::create();
    parent->setPosition(100, 100);
    parent->setScale(2);
    Node* child = Node::create();
    child->setContentSize(Size(20, 20));
    child->setAnchorPoint(Vec2(0.5f, 0.5f));
    child->setPosition(10, 10);
    parent->addChild(child);

    struct Case {
        const char* name;
        // A pointer to member, so one table covers all four conversions; they need to share this
        // signature.
        Vec2 (Node::*convert)(Vec2) const;
        Vec2 in, out;
    } cases[] = {
        {"to world", &Node::convertToWorldSpace, {0, 0}, {100, 100}},
        {"to world AR", &Node::convertToWorldSpaceAR, {0, 0}, {120, 120}},
        {"to world AR, offset", &Node::convertToWorldSpaceAR, {5, 0}, {130, 120}},
        {"to node", &Node::convertToNodeSpace, {120, 120}, {10, 10}},
        {"to node AR", &Node::convertToNodeSpaceAR, {120, 120}, {0, 0}},
        {"to node AR, offset", &Node::convertToNodeSpaceAR, {100, 100}, {-10, -10}},
    };
    for (const auto& c : cases) expectNear((child->*c.convert)(c.in), c.out, c.name);

    // A change of the parent reaches the child's world transform at once.
    parent->setPosition(0, 0);
    // The anchor is at (10, 10) in the parent, doubled by its scale to (20, 20).
    expectNear(child->convertToWorldSpaceAR(Vec2(0, 0)), Vec2(20, 20), "after parent moved");
    parent->setRotation(90);
    // A clockwise quarter turn takes (x, y) to (y, -x), so (20, 20) becomes (20, -20).
    expectNear(child->convertToWorldSpaceAR(Vec2(0, 0)), Vec2(20, -20), "after parent turned");
}

TEST_F(NodeTest, BoundingBoxIsTheContentRectInParentSpace) {
    Node* node = Node::create();
    node->setContentSize(Size(20, 10));
    node->setAnchorPoint(Vec2(0.5f, 0.5f));
    node->setPosition(100, 50);
    // Half the size lies on each side of the anchor: 100 - 10 and 50 - 5.
    EXPECT_EQ(node->boundingBox(), Rect(90, 45, 20, 10));
    node->setScale(2);
    EXPECT_EQ(node->boundingBox(), Rect(80, 40, 40, 20));
    node->setScale(1);
    node->setRotation(90);
    // Turned by 90 degrees, the 20 x 10 content covers 10 x 20 around the same centre, so the box
    // starts at (100 - 5, 50 - 10). The sides are compared with a tolerance because the cosine of
    // 90 degrees doesn't come out as exactly zero.
    Rect box = node->boundingBox();
    EXPECT_NEAR(box.origin.x, 95, kEps);
    EXPECT_NEAR(box.origin.y, 40, kEps);
    EXPECT_NEAR(box.size.width, 10, kEps);
    EXPECT_NEAR(box.size.height, 20, kEps);
}

TEST_F(NodeTest, LayersAndScenesCoverTheWindowFromTheOrigin) {
    Layer* layer = Layer::create();
    Scene* scene = Scene::create();
    for (Node* node : {static_cast<Node*>(layer), static_cast<Node*>(scene)}) {
        EXPECT_EQ(node->getContentSize(), Size(640, 1136));
        EXPECT_TRUE(node->isIgnoreAnchorPointForPosition());
        EXPECT_EQ(node->getAnchorPoint(), Vec2(0.5f, 0.5f));
        // The box starts at the origin in spite of the centred anchor, because the position
        // ignores the anchor.
        EXPECT_EQ(node->boundingBox(), Rect(0, 0, 640, 1136));
    }
    // A popup's content layer scaled down grows out of the middle of the screen.
    layer->setScale(0);
    // At scale 0 every point of the layer falls on its anchor, the middle of 640 x 1136.
    expectNear(layer->convertToWorldSpace(Vec2(0, 0)), Vec2(320, 568), "scale 0");
}

// -- Tree ------------------------------------------------------------------------------

std::vector<std::string> namesOf(const Node* parent) {
    std::vector<std::string> names;
    // The cast below is unchecked, so the parent's children must all be Recording<Node>; a plain
    // Node here would be undefined behaviour.
    for (const Node* child : parent->getChildren())
        names.push_back(static_cast<const Recording<Node>*>(child)->name);
    return names;
}

TEST_F(NodeTest, ChildrenSortByZWithEqualZInOrderOfArrivalAndReorderGoesLast) {
    Node* parent = Node::create();
    parent->addChild(makeRecording<Node>("a", &events), 0);
    parent->addChild(makeRecording<Node>("b", &events), -1);
    parent->addChild(makeRecording<Node>("c", &events), 0);
    parent->addChild(makeRecording<Node>("d", &events), 1);
    parent->addChild(makeRecording<Node>("e", &events), 0);
    EXPECT_EQ(namesOf(parent), (std::vector<std::string>{"b", "a", "c", "e", "d"}));

    // Index 1 because b, at z -1, sorts ahead of a. The z stays the same, yet the call still moves
    // a behind c and e as the latest arrival at that z.
    parent->reorderChild(parent->getChildren()[1], 0);  // "a", same z
    EXPECT_EQ(namesOf(parent), (std::vector<std::string>{"b", "c", "e", "a", "d"}));
    // Changing the z on the child itself also has to reorder the parent's list.
    parent->getChildren()[4]->setZOrder(-5);  // "d"
    EXPECT_EQ(namesOf(parent), (std::vector<std::string>{"d", "b", "c", "e", "a"}));

    // visit: negative z, the node itself, then the rest.
    auto* self = makeRecording<Node>("self", &events);
    // Walks a copy, since taking a child out changes the parent's own list during the loop.
    for (Node* child : std::vector<Node*>(parent->getChildren())) {
        // Holds the child between the old parent letting go and the new one taking it.
        child->retain();
        child->removeFromParent();
        // The z is passed on explicitly, and children arrive in sorted order, so the new parent
        // ends up with the same sequence.
        self->addChild(child, child->getZOrder());
        child->release();
    }
    self->getChildren()[2]->setVisible(false);  // "c": skipped with what it holds
    events.clear();
    self->visit(fakeRenderer(), AffineTransform::identity());
    EXPECT_EQ(events,
              (std::vector<std::string>{"d.draw", "b.draw", "self.draw", "e.draw", "a.draw"}));
}

// A draw that adds and reorders children: this frame keeps the order it began with and
// leaves the newcomer out; the next frame draws the sorted list.
TEST_F(NodeTest, ChildrenAddedOrReorderedWhileDrawingAreSortedForTheNextFrame) {
    struct Hooked : Node {
        std::function<void()> hook;
        void draw(Renderer&, const AffineTransform&) override {
            // The hook is moved out and cleared before it runs, so it fires on the first draw
            // only. A std::function that has been moved from is in an unspecified state, which is
            // why it is set to null explicitly; a second run would add another child.
            if (auto once = std::move(hook)) {
                hook = nullptr;
                once();
            }
        }
    };
    auto* self = makeRecording<Node>("self", &events);
    Node* a = makeRecording<Node>("a", &events);
    Node* b = makeRecording<Node>("b", &events);
    self->addChild(a, 1);
    self->addChild(b, 2);
    auto* hooked = new Hooked();
    hooked->init();
    hooked->autorelease();
    // At z 0 this node draws right after its parent and ahead of a and b, so the hook changes the
    // list in the middle of the pass.
    self->addChild(hooked, 0);
    hooked->hook = [&] {
        self->addChild(makeRecording<Node>("new", &events), -1);
        b->setZOrder(0);
        // The newcomer is in the list at once (a, b, hooked and new make four), though this pass
        // doesn't draw it.
        EXPECT_EQ(self->getChildren().size(), 4u);
    };
    events.clear();
    self->visit(fakeRenderer(), AffineTransform::identity());
    // b still comes after a despite its new z of 0, and new is missing. The hooked node logs
    // nothing of its own.
    EXPECT_EQ(events, (std::vector<std::string>{"self.draw", "a.draw", "b.draw"}));
    events.clear();
    self->visit(fakeRenderer(), AffineTransform::identity());
    // Now new, at -1, goes before the parent, and b, at 0, before a, at 1.
    EXPECT_EQ(events, (std::vector<std::string>{"new.draw", "self.draw", "b.draw", "a.draw"}));
}

TEST_F(NodeTest, TagsFindAndRemoveChildren) {
    Node* parent = Node::create();
    Node* tagged = Node::create();
    parent->addChild(Node::create());
    parent->addChild(tagged, 0, 7);
    EXPECT_EQ(parent->getChildByTag(7), tagged);
    EXPECT_EQ(parent->getChildByTag(8), nullptr);
    // Asking for the tag that means no tag must not return the untagged child added above.
    EXPECT_EQ(parent->getChildByTag(Node::kInvalidTag), nullptr)
        << "untagged children are not found";
    parent->removeChildByTag(7);
    EXPECT_EQ(parent->getChildrenCount(), 1u);
    // The removed node can still be read because the pool holds it; no frame has drained it yet.
    EXPECT_EQ(tagged->getParent(), nullptr);
}

TEST_F(NodeTest, AddingAChildThatHasAParentOrWouldMakeACycleIsRefused) {
    LogCapture capture;
    Node* first = Node::create();
    Node* second = Node::create();
    Node* child = Node::create();
    first->addChild(child);
    second->addChild(child);
    second->addChild(nullptr);
    // first already holds child, so accepting this would close a loop that a walk down the tree
    // could not leave.
    child->addChild(first);  // a cycle
    child->addChild(child);
    // A refused call changes nothing: the child stays with its first parent, and the others gain
    // no children.
    EXPECT_EQ(child->getParent(), first);
    EXPECT_EQ(second->getChildrenCount(), 0u);
    EXPECT_TRUE(capture.contains("already has a parent"));
    EXPECT_TRUE(capture.contains("would contain itself"));
    EXPECT_EQ(child->getChildrenCount(), 0u);
}

TEST_F(NodeTest, OpacityCascadesByDefaultAndColourOnlyWhenEnabled) {
    Node* parent = Node::create();
    Node* child = Node::create();
    Node* grandchild = Node::create();
    child->addChild(grandchild);
    // Set before the child joins, so the child has to take the value over on being added and not
    // through a later change.
    parent->setOpacity(128);
    parent->addChild(child);
    EXPECT_EQ(child->getDisplayedOpacity(), 128) << "picked up when added";
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 128);
    child->setOpacity(128);
    EXPECT_EQ(child->getOpacity(), 128);
    // The displayed value multiplies down the tree: 128 * 128 / 255 is about 64. The child's own
    // opacity stays at 128.
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 64);
    parent->setOpacity(0);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 0) << "a fading menu fades its items";
    parent->setOpacity(255);
    // Recomputed from each node's own opacity, not from what was shown, so fading to 0 loses
    // nothing.
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 128);
    // Cuts the chain below the child, so the grandchild shows its own 255 again.
    child->setCascadeOpacityEnabled(false);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 255);

    parent->setColor({255, 0, 0});
    EXPECT_EQ(child->getDisplayedColor(), Color3B::white());
    // Switching the cascade on applies the colour already set, without another setColor.
    parent->setCascadeColorEnabled(true);
    EXPECT_EQ(child->getDisplayedColor(), (Color3B{255, 0, 0}));
    child->removeFromParent();
    EXPECT_EQ(child->getDisplayedColor(), Color3B::white()) << "detached: its own values";
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
}

// Setting the opacity a node has already is a no-op for the tree, yet a node left showing a
// parent's opacity (the parent was destroyed under it) shows its own once it is set again.
TEST_F(NodeTest, SettingAnUnchangedOpacityKeepsWhatIsShownRight) {
    // The Ref keeps the child alive after the block, when its parent is destroyed.
    Ref<Node> child = Node::create();
    Node* grandchild = Node::create();
    child->addChild(grandchild);
    {
        Ref<Node> parent = Node::create();
        parent->setOpacity(128);
        parent->addChild(child);
        // 255 is what the child already has. Setting it must not make the subtree forget the
        // parent's 128.
        child->setOpacity(255);
        EXPECT_EQ(grandchild->getDisplayedOpacity(), 128);
    }
    AutoreleasePool::current().drain();  // destroys the parent; the child lives on
    EXPECT_EQ(child->getParent(), nullptr);
    // The stored opacity is 255 already, but 128 is still on display from the lost parent. A
    // setter that returned early on an equal stored value would leave it so.
    child->setOpacity(255);
    EXPECT_EQ(child->getDisplayedOpacity(), 255);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 255);
}

// -- Lifecycle -------------------------------------------------------------------------

TEST_F(NodeTest, LifecycleCallsReachTheWholeTreeInOrder) {
    auto* scene = makeRecording<Scene>("scene", &events);
    auto* layer = makeRecording<Layer>("layer", &events);
    auto* child = makeRecording<Node>("child", &events);
    layer->addChild(child);
    scene->addChild(layer);
    Director::getInstance()->runWithScene(scene);
    // Two passes over the whole tree: every node has entered before the first one hears that
    // entering is complete.
    EXPECT_EQ(events,
              (std::vector<std::string>{"scene.enter", "layer.enter", "child.enter",
                                        "scene.entered", "layer.entered", "child.entered"}));
    EXPECT_TRUE(child->isRunning());

    events.clear();
    auto* late = makeRecording<Node>("late", &events);
    layer->addChild(late);
    // A node added to a running parent gets both calls at once, inside addChild.
    EXPECT_EQ(events, (std::vector<std::string>{"late.enter", "late.entered"}));

    events.clear();
    // False means no cleanup, and the list below accordingly has none. All exitStart calls come
    // before the first exit, the same two passes as on entry.
    layer->removeFromParent(false);
    EXPECT_EQ(events,
              (std::vector<std::string>{"layer.exitStart", "child.exitStart", "late.exitStart",
                                        "layer.exit", "child.exit", "late.exit"}));
    EXPECT_FALSE(child->isRunning());

    events.clear();
    // The layer is out of the tree; this reference carries it until the scene holds it again.
    layer->retain();
    scene->addChild(layer);
    layer->release();
    events.clear();
    layer->removeFromParent(true);
    EXPECT_EQ(events.back(), "late.cleanup");
    // The cleanup runs from the top down and comes last of all: layer, child, late are the final
    // three events.
    EXPECT_EQ(events[events.size() - 3], "layer.cleanup");
}

struct Ticker : public Node {
    int updates = 0;
    int ticks = 0;
    // Reached through scheduleUpdate, while tick is reached through a scheduled selector; separate
    // counters show that both routes pause and resume together.
    void update(float) override { ++updates; }
    void tick(float) { ++ticks; }
    // Returns a node owned by the pool, so a caller that doesn't add it to a tree has to keep it
    // in some other way.
    static Ticker* make() {
        auto* t = new Ticker();
        t->init();
        t->autorelease();
        return t;
    }
};

TEST_F(NodeTest, PausingOneNodeLeavesItsChildrenRunningButLeavingTheScenePausesAll) {
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    Ticker* parent = Ticker::make();
    Ticker* child = Ticker::make();
    parent->addChild(child);
    scene->addChild(parent);
    int parentSteps = 0, childSteps = 0;
    for (Ticker* t : {parent, child}) {
        t->scheduleUpdate();
        t->schedule(schedule_selector(Ticker::tick));
    }
    parent->runAction(CountingAction::create(&parentSteps));
    child->runAction(CountingAction::create(&childSteps));
    frame();
    EXPECT_EQ(parent->updates, 1);
    EXPECT_EQ(parent->ticks, 1);
    EXPECT_EQ(parentSteps, 1);

    parent->pauseSchedulerAndActions();
    // The pause covers the parent alone: its three counters stay at 1 while the child's reach 2.
    frame();
    EXPECT_EQ(parent->updates, 1);
    EXPECT_EQ(parent->ticks, 1);
    EXPECT_EQ(parentSteps, 1);
    EXPECT_EQ(child->updates, 2);
    EXPECT_EQ(child->ticks, 2);
    EXPECT_EQ(childSteps, 2);
    // Undone before the removal, so that what stops next is stopped by leaving the scene and not
    // by this pause.
    parent->resumeSchedulerAndActions();

    // The frame below drains the pool while the node has no parent, so the test holds a reference
    // of its own.
    parent->retain();
    parent->removeFromParent(false);
    frame();
    EXPECT_EQ(parent->updates, 1);
    EXPECT_EQ(child->updates, 2);
    EXPECT_EQ(childSteps, 2);
    EXPECT_EQ(parent->numberOfRunningActions(), 1u) << "kept, paused";

    scene->addChild(parent);
    parent->release();
    // Nothing is scheduled anew; entering the scene resumes what was kept. The parent ran in
    // frames 1 and 4, hence 2, and the child in 1, 2 and 4, hence 3.
    frame();
    EXPECT_EQ(parent->updates, 2);
    EXPECT_EQ(child->updates, 3);
    EXPECT_EQ(child->ticks, 3);
    EXPECT_EQ(childSteps, 3);
}

TEST_F(NodeTest, ActionsAndSelectorsOfANodeNotYetRunningWaitForItsEntry) {
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    Ticker* node = Ticker::make();
    int steps = 0;
    node->runAction(CountingAction::create(&steps));
    node->scheduleUpdate();
    node->schedule(schedule_selector(Ticker::tick));
    frame(2);
    EXPECT_EQ(steps, 0);
    EXPECT_EQ(node->updates, 0);
    EXPECT_EQ(node->ticks, 0);
    scene->addChild(node);
    frame();
    // One step, not three: the two frames spent waiting aren't made up for on entry.
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(node->updates, 1);
    EXPECT_EQ(node->ticks, 1);
}

TEST_F(NodeTest, RemovingWithCleanupStopsActionsAndSelectorsOfTheSubtree) {
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    Ticker* parent = Ticker::make();
    Ticker* child = Ticker::make();
    parent->addChild(child);
    scene->addChild(parent);
    int steps = 0;
    child->runAction(CountingAction::create(&steps));
    child->schedule(schedule_selector(Ticker::tick));
    child->scheduleUpdate();
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    // Keeps the pair alive outside the tree, so the checks below read live nodes.
    parent->retain();
    parent->removeFromParent(true);
    // The cleanup was asked of the parent, but the work belongs to the child, so this shows that
    // it goes down the subtree.
    EXPECT_EQ(child->numberOfRunningActions(), 0u);
    EXPECT_FALSE(scheduler->isScheduled(schedule_selector(Ticker::tick), child));
    EXPECT_FALSE(scheduler->isUpdateScheduled(child));
    // Entering again would resume work that had merely been paused; the zeros after the next frame
    // show that it was removed.
    scene->addChild(parent);
    parent->release();
    frame();
    EXPECT_EQ(steps, 0);
    EXPECT_EQ(child->ticks, 0);
}

TEST_F(NodeTest, ADestroyedNodeLeavesNoSchedulerEntryBehind) {
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    // Not handed to the pool, so the test holds the one reference.
    Ticker* node = new Ticker();
    node->init();
    node->schedule(schedule_selector(Ticker::tick));
    EXPECT_TRUE(scheduler->isScheduled(schedule_selector(Ticker::tick), node));
    // Destroys the node here and now, which requires that scheduling a selector takes no reference
    // to it.
    node->release();
    frame();  // would call into the freed node
}

}  // namespace
