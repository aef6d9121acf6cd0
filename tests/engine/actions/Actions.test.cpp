/*
 * Runs actions on live nodes through the action manager and checks the frame on which they end,
 * the state they leave and what they do to reference counts, pausing and each other. A typical
 * test takes a node from the fixture, starts an action on it, steps frames and compares the
 * result. Callbacks made by record() write the fixture's frame counter into a vector, so tables of
 * expected frames depend on that counter being reset after the action is started and before the
 * first step. Callbacks hold their vectors by reference, so the actions must be finished or
 * removed before those locals go away.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Boxes.h"
#include "engine/base/Log.h"
#include "tests/engine/actions/ActionFixture.h"

using namespace engine;
using engine::testing::ActionTest;
using engine::testing::kFrame;

namespace {

struct Calls {
    std::vector<int> first, second;  // frames of the calls
    Node* node = nullptr;
    std::string object;
};

// The defaults describe an untouched node. The fields are filled by position, so a case that only
// changes the opacity has to spell out those before it: {Vec2(), 1, 1, 0, 100}.
struct Expect {
    Vec2 position;
    float scaleX = 1, scaleY = 1, rotation = 0;
    int opacity = 255;
    bool visible = true;
};

// Compares floats exactly on purpose: an action has to land on its end value itself, and the
// rounding left by adding up frame steps would fail here.
void expectState(const Node* n, const Expect& e) {
    EXPECT_EQ(n->getPosition().x, e.position.x);
    EXPECT_EQ(n->getPosition().y, e.position.y);
    EXPECT_EQ(n->getScaleX(), e.scaleX);
    EXPECT_EQ(n->getScaleY(), e.scaleY);
    EXPECT_EQ(n->getRotation(), e.rotation);
    EXPECT_EQ(n->getOpacity(), e.opacity);
    EXPECT_EQ(n->isVisible(), e.visible);
}

class ActionsTest : public ActionTest {
public:
    // The callback reads m_frame when it is called, not when it is made. frame() raises the
    // counter before it updates the manager, so a call in the first step records 1. The vector
    // must outlive the action.
    std::function<void()> record(std::vector<int>& into) {
        return [this, &into] { into.push_back(m_frame); };
    }
};

}  // namespace

// Every action from a known state: the frame at 1/60 s on which it ends, and its exact end
// state; some also check a state on the way.
TEST_F(ActionsTest, EveryActionEndsOnTheExpectedFrameInItsExactEndState) {
    struct Case {
        const char* name;
        std::function<Action*(ActionsTest&, Calls&)> make;
        // Total frames from the start of the action, those up to midFrame included. A duration of
        // d seconds takes d * 60 frames (0.2 s gives 12), and an action without duration still
        // takes one.
        int frames;
        Expect end;
        // Sets the starting state before the action is run; null leaves the node as created.
        std::function<void(Node*)> prepare = nullptr;
        // Zero means no check on the way. With any other value atMid must be set, because the loop
        // calls it without testing it.
        int midFrame = 0;
        std::function<void(Node*, const Calls&)> atMid = nullptr;
        std::function<void(const Calls&)> calls = nullptr;
    };
    auto at = [](float x, float y) { return [x, y](Node* n) { n->setPosition(x, y); }; };
    // Some numbers worked out: ScaleBy multiplies, so 1.5 with factors 2 and 0.5 ends at 3 and
    // 0.75. RotateTo from 350 to 10 climbs 20 degrees, passes 360 at half time and is stored as 10
    // at the end. Two hops in 36 frames take 18 each, so the first peak is at frame 9, at 20 + 50
    // = 70. FadeIn starts from 0 even though the node was at 200, hence 128 halfway. Repeat at
    // frame 7 has one full round of 10 plus a sixth of the next. EaseOut with rate 2 turns 0.5
    // into its square root, 0.7071.
    const std::vector<Case> cases = {
        {"MoveTo 0.2 s",
         [](auto&, auto&) { return MoveTo::create(0.2f, Vec2(0.3f, -7)); },
         12,
         {Vec2(0.3f, -7)},
         at(0.1f, 5)},
        {"MoveBy 0.5 s",
         [](auto&, auto&) { return MoveBy::create(0.5f, Vec2(10, -20)); },
         30,
         {Vec2(11, -18)},
         at(1, 2),
         15,
         [](Node* n, auto&) { EXPECT_NEAR(n->getPositionX(), 6, 1e-4); }},
        {"zero-duration MoveTo",
         [](auto&, auto&) { return MoveTo::create(0, Vec2(4, 4)); },
         1,
         {Vec2(4, 4)}},
        {"ScaleTo x and y",
         [](auto&, auto&) { return ScaleTo::create(0.3f, 2, 3); },
         18,
         {Vec2(), 2, 3}},
        {"ScaleTo uniform",
         [](auto&, auto&) { return ScaleTo::create(0.1f, 0.5f); },
         6,
         {Vec2(), 0.5f, 0.5f}},
        {"ScaleBy",
         [](auto&, auto&) { return ScaleBy::create(0.25f, 2, 0.5f); },
         15,
         {Vec2(), 3, 0.75f},
         [](Node* n) { n->setScale(1.5f); }},
        {"RotateTo takes the short way",
         [](auto&, auto&) { return RotateTo::create(0.2f, 10); },
         12,
         {Vec2(), 1, 1, 10},
         [](Node* n) { n->setRotation(350); },
         6,
         [](Node* n, auto&) { EXPECT_NEAR(n->getRotation(), 360, 1e-3); }},
        {"RotateBy",
         [](auto&, auto&) { return RotateBy::create(1, -90); },
         60,
         {Vec2(), 1, 1, -60},
         [](Node* n) { n->setRotation(30); }},
        {"JumpBy two hops",
         [](auto&, auto&) { return JumpBy::create(0.6f, Vec2(100, 0), 50, 2); },
         36,
         {Vec2(110, 20)},
         at(10, 20),
         9,
         [](Node* n, auto&) { EXPECT_NEAR(n->getPositionY(), 70, 1e-3); }},
        {"JumpTo",
         [](auto&, auto&) { return JumpTo::create(0.9f, Vec2(30, 40), 200, 1); },
         54,
         {Vec2(30, 40)},
         at(-5, 0),
         27,
         [](Node* n, auto&) { EXPECT_NEAR(n->getPositionY(), 220, 1e-3); }},
        {"FadeTo from the current opacity",
         [](auto&, auto&) { return FadeTo::create(0.2f, 100); },
         12,
         {Vec2(), 1, 1, 0, 100},
         [](Node* n) { n->setOpacity(200); },
         6,
         [](Node* n, auto&) { EXPECT_EQ(n->getOpacity(), 150); }},
        {"FadeIn from transparent",
         [](auto&, auto&) { return FadeIn::create(0.3f); },
         18,
         {Vec2(), 1, 1, 0, 255},
         [](Node* n) { n->setOpacity(200); },
         9,
         [](Node* n, auto&) { EXPECT_NEAR(n->getOpacity(), 128, 1); }},
        {"FadeOut", [](auto&, auto&) { return FadeOut::create(0.3f); }, 18, {Vec2(), 1, 1, 0, 0}},
        {"zero-duration FadeOut",
         [](auto&, auto&) { return FadeOut::create(0); },
         1,
         {Vec2(), 1, 1, 0, 0}},
        {"DelayTime", [](auto&, auto&) { return DelayTime::create(1); }, 60, {}},
        {"Blink restores visibility",
         [](auto&, auto&) { return Blink::create(0.5f, 5); },
         30,
         {},
         nullptr,
         2,
         [](Node* n, auto&) { EXPECT_FALSE(n->isVisible()); }},
        {"Show",
         [](auto&, auto&) { return Show::create(); },
         1,
         {},
         [](Node* n) { n->setVisible(false); }},
        {"Hide", [](auto&, auto&) { return Hide::create(); }, 1, {Vec2(), 1, 1, 0, 255, false}},
        {"Sequence adds up frames",
         [](auto&, auto&) {
             // 12 frames for the first move and 18 for the second make 30. At frame 12 the first
             // must have ended exactly.
             return Sequence::create(MoveBy::create(0.2f, Vec2(10, 0)),
                                     MoveBy::create(0.3f, Vec2(0, 10)));
         },
         30,
         {Vec2(10, 10)},
         nullptr,
         12,
         [](Node* n, auto&) {
             EXPECT_EQ(n->getPositionX(), 10);
             // The second move may have received a tiny rounding remainder of the time by now, so
             // only this coordinate gets a tolerance.
             EXPECT_NEAR(n->getPositionY(), 0, 1e-5);
         }},
        {"Sequence runs leading calls in the first frame",
         [](ActionsTest& t, Calls& c) {
             // Calls take no time: both are made in frame 1 and the move gets its first step in
             // that same frame, so the whole still ends on frame 12 and not 14.
             return Sequence::create(CallFunc::create(t.record(c.first)),
                                     CallFunc::create(t.record(c.second)),
                                     MoveBy::create(0.2f, Vec2(5, 0)));
         },
         12,
         {Vec2(5, 0)},
         nullptr,
         0,
         nullptr,
         [](const Calls& c) {
             EXPECT_EQ(c.first, std::vector<int>{1});
             EXPECT_EQ(c.second, std::vector<int>{1});
         }},
        {"Sequence runs a trailing call when its predecessor ends",
         [](ActionsTest& t, Calls& c) {
             // The call belongs to frame 12, in which the delay ends. Waiting for the next step
             // would record 13 and lengthen the sequence by a frame.
             return Sequence::create(DelayTime::create(0.2f), CallFunc::create(t.record(c.first)));
         },
         12,
         {},
         nullptr,
         0,
         nullptr,
         [](const Calls& c) { EXPECT_EQ(c.first, std::vector<int>{12}); }},
        {"Sequence of calls only",
         [](ActionsTest& t, Calls& c) {
             // A sequence of total length zero must still run all its parts, and does so within a
             // single step.
             return Sequence::create(CallFunc::create(t.record(c.first)), Hide::create());
         },
         1,
         {Vec2(), 1, 1, 0, 255, false}},
        {"Spawn lasts as long as its longest",
         [](auto&, auto&) {
             // The move is over after 12 frames, the fade after 30. For the remaining 18 frames
             // the move has to hold its end position.
             return Spawn::create(MoveBy::create(0.2f, Vec2(10, 0)), FadeTo::create(0.5f, 0));
         },
         30,
         {Vec2(10, 0), 1, 1, 0, 0}},
        {"Repeat three times",
         [](auto&, auto&) { return Repeat::create(MoveBy::create(0.1f, Vec2(10, 0)), 3); },
         18,
         {Vec2(30, 0)},
         nullptr,
         7,
         [](Node* n, auto&) { EXPECT_NEAR(n->getPositionX(), 10 + 10.0f / 6, 1e-4); }},
        {"Repeat of a sequence with calls",
         [](ActionsTest& t, Calls& c) {
             // Each round lasts 6 frames and its call comes at the very end, where the next round
             // begins. The call must be neither skipped nor made twice at that border, which gives
             // 6, 12 and 18.
             return Repeat::create(
                 Sequence::create(DelayTime::create(0.1f), CallFunc::create(t.record(c.first))), 3);
         },
         18,
         {},
         nullptr,
         0,
         nullptr,
         [](const Calls& c) {
             EXPECT_EQ(c.first, (std::vector<int>{6, 12, 18}));
         }},
        {"EaseOut is ahead halfway and ends exactly",
         [](auto&, auto&) { return EaseOut::create(MoveTo::create(0.4f, Vec2(100, 0)), 2); },
         24,
         {Vec2(100, 0)},
         nullptr,
         12,
         [](Node* n, auto&) { EXPECT_NEAR(n->getPositionX(), 70.71f, 0.01f); }},
        {"EaseOut of a sequence",
         [](auto&, auto&) {
             // The easing bends the time of the sequence as a whole, so the inner change from the
             // first move to the second comes well before half time. Both moves must still end
             // exactly on frame 24.
             return EaseOut::create(Sequence::create(MoveBy::create(0.2f, Vec2(10, 0)),
                                                     MoveBy::create(0.2f, Vec2(0, 10))),
                                    3);
         },
         24,
         {Vec2(10, 10)}},
        {"CallFuncN receives the node",
         [](auto&, Calls& c) { return CallFuncN::create([&c](Node* n) { c.node = n; }); },
         1,
         {},
         nullptr,
         0,
         nullptr,
         [](const Calls& c) { EXPECT_NE(c.node, nullptr); }},
        {"CallFuncO receives its object",
         [](auto&, Calls& c) {
             // The cast holds because the object handed over is the String created here. Its text
             // is copied out, so the later check does not depend on how long the String lives.
             return CallFuncO::create(
                 [&c](Object* o) { c.object = static_cast<String*>(o)->getString(); },
                 String::create("payload"));
         },
         1,
         {},
         nullptr,
         0,
         nullptr,
         [](const Calls& c) { EXPECT_EQ(c.object, "payload"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh for each case, and alive until the end of the iteration because the callbacks of
        // the action write into it.
        Calls calls;
        Node* n = node();
        if (c.prepare) c.prepare(n);
        n->runAction(c.make(*this, calls));
        // The counter keeps running through the whole test, so it is set back here for recorded
        // frames to count from this action's first step.
        m_frame = 0;
        if (c.midFrame) {
            frame(c.midFrame);
            c.atMid(n, calls);
        }
        // framesUntilDone counts only its own steps, so those already made for the mid check are
        // added: 15 + 15 = 30 for the MoveBy of 0.5 s.
        const int frames = framesUntilDone(n) + c.midFrame;
        EXPECT_EQ(frames, c.frames);
        expectState(n, c.end);
        if (c.calls) c.calls(calls);
    }
}

// A fade's opacity on the way is its value rounded half away from zero (two frames: the
// first lands exactly halfway).
TEST_F(ActionsTest, FadesRoundHalfwayOpacitiesAwayFromZero) {
    struct Case {
        int from, to, halfway;
    };
    // It is the opacity that is rounded, not the change: 3 to 0 passes 1.5, which becomes 2,
    // whereas a change of -1.5 rounded to -2 would leave 1. In the same way 255 to 0 passes 127.5
    // and gives 128.
    const Case cases[] = {{0, 1, 1}, {0, 5, 3}, {10, 11, 11}, {255, 0, 128}, {3, 0, 2}, {7, 7, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.from << " to " << c.to);
        Node* n = node();
        n->setOpacity(static_cast<std::uint8_t>(c.from));
        // Doubling a float is exact, so after one step the elapsed share is exactly 0.5 and the
        // halfway values are true ties.
        n->runAction(FadeTo::create(2 * kFrame, static_cast<std::uint8_t>(c.to)));
        frame();
        EXPECT_EQ(n->getOpacity(), c.halfway);
        frame();
        EXPECT_EQ(n->getOpacity(), c.to);
    }
}

TEST_F(ActionsTest, EndFramesHoldWhenFrameTimesFallShortOfTheDuration) {
    // 0.02f lies below 1/50: ten such frames make a hair less than 0.2 s.
    Node* n = node();
    // 0.1 + 0.1 + 0.2 s is 20 frames of 0.02 s. A strict comparison of the summed times with the
    // durations would find them just short and need a further frame.
    n->runAction(Sequence::create(MoveBy::create(0.1f, Vec2(5, 0)),
                                  MoveBy::create(0.1f, Vec2(5, 0)), DelayTime::create(0.2f)));
    int frames = 0;
    // The bound makes an action that never ends fail the check below instead of hanging the test.
    while (n->numberOfRunningActions() && frames < 100) {
        // Updates the manager directly because frame() has a fixed step of 1/60 s.
        manager()->update(0.02f);
        ++frames;
    }
    EXPECT_EQ(frames, 20);
    EXPECT_EQ(n->getPositionX(), 10);
}

TEST_F(ActionsTest, CallFuncFormsWithATargetRetainItAndCallTheMember) {
    struct Receiver : Object {
        void plain() { ++plainCalls; }
        void withNode(Node* n) { lastNode = n; }
        void withObject(Object* o) { lastObject = o; }
        int plainCalls = 0;
        Node* lastNode = nullptr;
        Object* lastObject = nullptr;
    };
    Ref<Receiver> receiver = new Receiver();
    receiver->release();  // the Ref alone owns it
    Integer* payload = Integer::create(7);
    Node* n = node();
    n->runAction(Sequence::create(
        CallFunc::create(receiver, callfunc_selector(Receiver::plain)),
        CallFuncN::create(receiver, callfuncN_selector(Receiver::withNode)),
        CallFuncO::create(receiver, callfuncO_selector(Receiver::withObject), payload)));
    // One reference from the Ref above and one from each of the three actions.
    EXPECT_EQ(receiver->referenceCount(), 4u);
    // One step finishes the three calls, and the drain that follows releases what the pool still
    // holds of them. Without the drain the count below could not be back at 1.
    frame();
    EXPECT_EQ(receiver->referenceCount(), 1u) << "the finished actions let it go";
    EXPECT_EQ(receiver->plainCalls, 1);
    EXPECT_EQ(receiver->lastNode, n);
    // Compares addresses only. The payload is not read, since nothing in this test keeps it alive
    // past the drain.
    EXPECT_EQ(receiver->lastObject, payload);
}

TEST_F(ActionsTest, RepeatForeverKeepsTimeAcrossRounds) {
    std::vector<int> rounds, calls;
    Node* moving = node();
    // Rounds of 6 frames: 3600 frames give 600 calls, the last in frame 3600, and 600 * 10 = 6000
    // in x. A fraction of a frame lost per round would add up over this time and shift both.
    moving->runAction(RepeatForever::create(
        Sequence::create(MoveBy::create(0.1f, Vec2(10, 0)), CallFunc::create(record(rounds)))));
    // A leading call of a round is made in the frame the previous round ends.
    Node* calling = node();
    calling->runAction(RepeatForever::create(
        Sequence::create(CallFunc::create(record(calls)), DelayTime::create(1))));
    // A round that takes no time runs once per frame.
    int instantRounds = 0;
    // Without a limit of one round per step, a body of no duration would keep repeating inside a
    // single update.
    node()->runAction(RepeatForever::create(CallFunc::create([&] { ++instantRounds; })));
    frame(3600);
    EXPECT_EQ(rounds.size(), 600u);
    EXPECT_EQ(rounds.back(), 3600);
    EXPECT_EQ(moving->getPositionX(), 6000);
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(std::vector<int>(calls.begin(), calls.begin() + 3), (std::vector<int>{1, 60, 120}));
    // The call in frame 1 plus one at the end of each of the 60 rounds of 60 frames, the last in
    // frame 3600.
    EXPECT_EQ(calls.size(), 61u);
    EXPECT_EQ(instantRounds, 3600);
    EXPECT_EQ(moving->numberOfRunningActions(), 1u);
}

TEST_F(ActionsTest, ReversesUndoTheirActionInTheSameTime) {
    struct Case {
        const char* name;
        // Returns FiniteTimeAction because the test needs reverse() and getDuration().
        std::function<FiniteTimeAction*()> make;
        int frames;
    };
    const std::vector<Case> cases = {
        {"MoveBy", [] { return MoveBy::create(0.2f, Vec2(16, -8)); }, 12},
        {"ScaleBy", [] { return ScaleBy::create(0.1f, 2, 4); }, 6},
        {"RotateBy", [] { return RotateBy::create(0.1f, 45); }, 6},
        {"JumpBy", [] { return JumpBy::create(0.3f, Vec2(32, 0), 20, 3); }, 18},
        {"Sequence",
         [] {
             // The reverse must turn the order round as well as the parts: show, rotate back,
             // wait, move back. Hide comes last here, so the node ends visible only if its
             // opposite is run.
             return Sequence::create(MoveBy::create(0.1f, Vec2(8, 0)), DelayTime::create(0.1f),
                                     RotateBy::create(0.1f, 90), Hide::create());
         },
         18},
        {"Spawn of unequal lengths",
         [] { return Spawn::create(MoveBy::create(0.1f, Vec2(8, 0)), ScaleBy::create(0.3f, 2)); },
         18},
        {"Repeat", [] { return Repeat::create(MoveBy::create(0.1f, Vec2(0, 4)), 2); }, 12},
        {"Blink", [] { return Blink::create(0.2f, 2); }, 12},
        {"EaseOut", [] { return EaseOut::create(MoveBy::create(0.2f, Vec2(8, 8)), 2); }, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = node();
        n->setPosition(4, 4);
        FiniteTimeAction* forward = c.make();
        // Taken before the forward action has run, so the reverse can rely only on the parameters
        // and not on the state of a node.
        FiniteTimeAction* back = forward->reverse();
        ASSERT_NE(back, nullptr);
        EXPECT_FLOAT_EQ(back->getDuration(), forward->getDuration());
        // Running both in one sequence brings the node back to where it began: position (4, 4),
        // scale 1, rotation 0, visible. The tolerances below allow for rounding on the way there
        // and back.
        n->runAction(Sequence::create(forward, back));
        EXPECT_EQ(framesUntilDone(n), 2 * c.frames);
        EXPECT_NEAR(n->getPositionX(), 4, 1e-4);
        EXPECT_NEAR(n->getPositionY(), 4, 1e-4);
        EXPECT_NEAR(n->getScaleX(), 1, 1e-5);
        EXPECT_NEAR(n->getScaleY(), 1, 1e-5);
        EXPECT_NEAR(n->getRotation(), 0, 1e-4);
        EXPECT_TRUE(n->isVisible());
    }
}

TEST_F(ActionsTest, ReverseOfInstantsDelaysAndAbsoluteActions) {
    EXPECT_NE(dynamic_cast<Hide*>(Show::create()->reverse()), nullptr);
    EXPECT_NE(dynamic_cast<Show*>(Hide::create()->reverse()), nullptr);
    EXPECT_FLOAT_EQ(DelayTime::create(0.7f)->reverse()->getDuration(), 0.7f);
    EXPECT_NE(dynamic_cast<FadeOut*>(FadeIn::create(1)->reverse()), nullptr);
    // A move to an absolute place does not say where it came from, so there is nothing to return
    // to and the result is null.
    EXPECT_EQ(MoveTo::create(1, Vec2())->reverse(), nullptr);
    EXPECT_EQ(JumpTo::create(1, Vec2(), 1, 1)->reverse(), nullptr);
    // One part without a reverse makes the whole sequence irreversible; it must not return a
    // sequence with a gap.
    EXPECT_EQ(Sequence::create(MoveBy::create(1, Vec2()), ScaleTo::create(1, 2))->reverse(),
              nullptr);
    // Undoing a factor means scaling by its inverse, and 0 has none.
    EXPECT_EQ(ScaleBy::create(1, 0)->reverse(), nullptr);
}

TEST_F(ActionsTest, ClonesRunIndependently) {
    Sequence* original =
        Sequence::create(MoveBy::create(0.1f, Vec2(10, 0)), RotateBy::create(0.1f, 30));
    Node* a = node();
    Node* b = node();
    a->runAction(original);
    // The clone is taken while the original is already attached to a node, and must carry over
    // neither that target nor its running state.
    b->runAction(original->clone());
    frame(3);
    a->stopAllActions();
    // The two parts take 12 frames in all and 3 have passed. Stopping the original must not touch
    // the clone.
    EXPECT_EQ(framesUntilDone(b), 9);
    EXPECT_EQ(b->getPosition(), Vec2(10, 0));
    EXPECT_EQ(b->getRotation(), 30);
    // Three of the six frames of its move were run, and stopping leaves the node where it was,
    // halfway at 5.
    EXPECT_NEAR(a->getPositionX(), 5, 1e-4);
}

TEST_F(ActionsTest, ActionsPauseAndResumeWithTheirTarget) {
    Node* n = node();
    n->runAction(MoveBy::create(0.2f, Vec2(12, 0)));
    frame(6);
    n->pauseSchedulerAndActions();
    EXPECT_TRUE(manager()->isTargetPaused(n));
    // Time spent paused must not count: x stays at 6 of 12, and after resuming exactly the other 6
    // frames remain.
    frame(30);
    EXPECT_NEAR(n->getPositionX(), 6, 1e-4);
    n->resumeSchedulerAndActions();
    EXPECT_EQ(framesUntilDone(n), 6);
    EXPECT_EQ(n->getPositionX(), 12);

    // A node that is not running keeps its new actions paused until it enters.
    Ref<Node> outside = Node::create();
    outside->runAction(MoveBy::create(0.1f, Vec2(6, 0)));
    // Also drains the pool, so the Ref is what keeps the node alive from here on.
    frame(10);
    EXPECT_EQ(outside->getPositionX(), 0);
    outside->onEnter();
    EXPECT_EQ(framesUntilDone(outside), 6);
    // TearDown only cleans up nodes made by node(), so this one has to be taken out by hand.
    outside->onExit();
    outside->cleanup();
}

TEST_F(ActionsTest, TagsFindAndStopActions) {
    Node* n = node();
    Action* move = MoveBy::create(1, Vec2(60, 0));
    move->setTag(7);
    n->runAction(move);
    n->runAction(RotateBy::create(1, 60));
    EXPECT_EQ(n->getActionByTag(7), move);
    EXPECT_EQ(n->numberOfRunningActions(), 2u);
    // Half of the 60 frames, so the move stops at x = 30 while the rotation goes on to its full 60
    // degrees.
    frame(30);
    n->stopActionByTag(7);
    EXPECT_EQ(n->getActionByTag(7), nullptr);
    EXPECT_EQ(n->numberOfRunningActions(), 1u);
    frame(30);
    EXPECT_NEAR(n->getPositionX(), 30, 1e-3);
    EXPECT_EQ(n->getRotation(), 60);
    // Counts over all targets: the stopped move and the finished rotation must both be gone from
    // the manager.
    EXPECT_EQ(manager()->numberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, RunningTheSameActionTwiceIsRefused) {
    Node* a = node();
    Node* b = node();
    // The Ref keeps the action alive after it has ended on the first node, so that it can be run
    // again below.
    Ref<Action> move = MoveBy::create(0.1f, Vec2(6, 0));
    a->runAction(move);
    std::vector<std::string> lines;
    LogSink previous =
        setLogSink([&](LogLevel, const std::string& line) { lines.push_back(line); });
    b->runAction(move);
    // Put back right after the one call of interest. The sink writes into a local vector and must
    // not stay installed beyond it.
    setLogSink(previous);
    EXPECT_EQ(b->numberOfRunningActions(), 0u);
    // Ends the test here on failure, because front() of an empty vector is undefined.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(),
              "Assert failed: ActionManager::addAction: the action is already running");
    // The refusal must leave the run under way untouched: it still takes its full 6 frames on the
    // first node.
    EXPECT_EQ(framesUntilDone(a), 6);
    b->runAction(move);  // finished actions may run again
    EXPECT_EQ(framesUntilDone(b), 6);
    EXPECT_EQ(b->getPositionX(), 6);
}

TEST_F(ActionsTest, StoppingEarlyEndsCompositesCleanly) {
    Node* n = node();
    std::vector<int> calls;
    // Ten blinks in 1 s are 6 frames each, so the node is in the hidden part of its first blink
    // after two frames. The call is due at 0.5 s, well within the 60 frames stepped after the
    // stop.
    n->runAction(
        Spawn::create(Blink::create(1, 10),
                      Sequence::create(DelayTime::create(0.5f), CallFunc::create(record(calls)))));
    frame(2);
    EXPECT_FALSE(n->isVisible());
    n->stopAllActions();
    EXPECT_TRUE(n->isVisible()) << "a stopped blink restores the visibility";
    frame(60);
    EXPECT_TRUE(calls.empty());
}

// Callbacks change the action manager while it is walked: nothing may crash, and no
// removed action may step again.
TEST_F(ActionsTest, CallbacksMayChangeTheActionManagerWhileItIsWalked) {
    // A fresh parent with two running children for each case. Since a is usually given its actions
    // first, its callbacks act while b is still to come in the walk.
    struct World {
        Node* parent;
        Node* a;
        Node* b;
        std::vector<int> aSteps, bSteps, extra;
    };
    struct Case {
        const char* name;
        std::function<void(ActionsTest&, World&)> setUp;
        // The frames expected from three steps; an empty list means that no step was recorded.
        std::vector<int> aSteps, bSteps;
        std::function<void(World&)> check = nullptr;
    };
    // An action that records the frames it steps on.
    auto ticking = [](ActionsTest& t, std::vector<int>& into) {
        // A round without duration runs once per step, so the vector shows exactly the frames in
        // which the manager stepped this action.
        return RepeatForever::create(CallFunc::create(t.record(into)));
    };
    const std::vector<Case> cases = {
        {"stops its own action mid-sequence",
         [&](ActionsTest& t, World& w) {
             // All three parts would normally begin in frame 1. After the first call has stopped
             // the sequence, neither the second call nor the move may follow, even though the
             // sequence is still on the call stack.
             auto* seq = Sequence::create(CallFunc::create([&w] { w.a->stopAllActions(); }),
                                          CallFunc::create(t.record(w.aSteps)),
                                          MoveBy::create(1, Vec2(5, 0)));
             w.a->runAction(seq);
             w.b->runAction(ticking(t, w.bSteps));
         },
         {},
         {1, 2, 3},
         [](World& w) { EXPECT_EQ(w.a->getPositionX(), 0); }},
        {"stops a later sibling action",
         [&](ActionsTest& t, World& w) {
             // Started before its sibling and therefore stepped first, so the sibling is removed
             // before it ever gets a step.
             w.a->runAction(CallFunc::create([&w] { w.a->stopActionByTag(5); }));
             Action* sibling = ticking(t, w.aSteps);
             sibling->setTag(5);
             w.a->runAction(sibling);
         },
         {},
         {}},
        {"stops an earlier sibling action",
         [&](ActionsTest& t, World& w) {
             Action* sibling = ticking(t, w.aSteps);
             sibling->setTag(5);
             w.a->runAction(sibling);
             // The delay ends in frame 1, after the sibling has been stepped in that frame, so the
             // sibling records 1 and nothing more. Removing an entry before the current one must
             // not make the walk skip or repeat any.
             w.a->runAction(Sequence::create(DelayTime::create(kFrame),
                                             CallFunc::create([&w] { w.a->stopActionByTag(5); })));
         },
         {1},
         {}},
        {"stops another target later in the walk",
         [&](ActionsTest& t, World& w) {
             // The other target has not been reached yet in this frame, so its action must not
             // step at all.
             w.a->runAction(CallFunc::create([&w] { w.b->stopAllActions(); }));
             w.b->runAction(ticking(t, w.bSteps));
         },
         {},
         {}},
        {"removes its own node with clean-up",
         [&](ActionsTest& t, World& w) {
             // The parent holds the only lasting reference to this node, so removing it takes that
             // away while the node's own action is running. The walk has to keep node and action
             // valid until the step returns, and the last call must not be made.
             w.a->runAction(
                 Sequence::create(CallFunc::create(t.record(w.aSteps)),
                                  CallFuncN::create([](Node* n) { n->removeFromParent(); }),
                                  CallFunc::create(t.record(w.aSteps))));
             w.a->runAction(ticking(t, w.extra));
             w.b->runAction(ticking(t, w.bSteps));
         },
         {1},
         {1, 2, 3},
         [](World& w) {
             EXPECT_TRUE(w.extra.empty());
             // Asks the parent only, since the removed node may no longer exist.
             EXPECT_EQ(w.parent->getChildrenCount(), 1u);
         }},
        {"runs new actions, which start next frame",
         [&](ActionsTest& t, World& w) {
             // Adds one action to the target being stepped and one to a target the manager has no
             // actions for yet. Neither may step in the frame that adds it, so both lists start at
             // 2.
             w.a->runAction(CallFunc::create([&t, &w, ticking] {
                 w.a->runAction(ticking(t, w.aSteps));
                 w.b->runAction(ticking(t, w.bSteps));
             }));
         },
         {2, 3},
         {2, 3}},
        {"removes every action",
         [&](ActionsTest& t, World& w) {
             w.a->runAction(ticking(t, w.aSteps));
             // The first action has already stepped in this frame and records 1; the other target
             // comes later and records nothing.
             w.a->runAction(CallFunc::create([&t] { t.manager()->removeAllActions(); }));
             w.b->runAction(ticking(t, w.bSteps));
         },
         {1},
         {}},
        {"stops its own action from a running child that then reports done",
         [&](ActionsTest& t, World& w) {
             // The spawn is under way when its inner call stops everything; stopped, it
             // counts as done, and the sequence must not start its next action (on no
             // target).
             auto* stopping =
                 Spawn::create(Sequence::create(DelayTime::create(kFrame * 1.5f),
                                                CallFunc::create([&w] { w.a->stopAllActions(); })));
             // One and a half frames of delay end in frame 2. The stop then has to reach through
             // the outer repeat as well, which must not begin another round, so x stays 0.
             w.a->runAction(RepeatForever::create(
                 Sequence::create(stopping, MoveBy::create(kFrame, Vec2(5, 0)))));
             w.b->runAction(ticking(t, w.bSteps));
         },
         {},
         {1, 2, 3},
         [](World& w) {
             EXPECT_EQ(w.a->numberOfRunningActions(), 0u);
             EXPECT_EQ(w.a->getPositionX(), 0);
         }},
        {"stops and reruns its own action",
         [&](ActionsTest& t, World& w) {
             auto* self = RepeatForever::create(Sequence::create(
                 CallFunc::create(t.record(w.aSteps)), CallFuncN::create([](Node* n) {
                     // The Ref holds the action between being stopped and being run again. The
                     // manager gives up its reference in stopAction, which might otherwise free
                     // the action in the middle of its own step.
                     Ref<Action> again = n->getActionByTag(9);
                     n->stopAction(again);
                     // The new run starts in the next frame, so there is one record per frame and
                     // not an endless loop within this one.
                     n->runAction(again);
                 })));
             self->setTag(9);
             w.a->runAction(self);
         },
         {1, 2, 3},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        w.parent = node();
        // Created directly and not through node(), because the fixture would hold a reference to
        // the children until the end of the test and hide errors of lifetime.
        w.a = Node::create();
        w.b = Node::create();
        w.parent->addChild(w.a);
        w.parent->addChild(w.b);
        AutoreleasePool::current().drain();  // the parent alone owns the children
        m_frame = 0;
        c.setUp(*this, w);
        frame(3);
        EXPECT_EQ(w.aSteps, c.aSteps);
        EXPECT_EQ(w.bSteps, c.bSteps);
        if (c.check) c.check(w);
        w.parent->removeAllChildren();
        // The callbacks refer to w, which ends with this iteration, so no action may be left in
        // the manager.
        manager()->removeAllActions();
    }
}

// Outside a frame, stopping the last action of a target ends its entry; once the ended entries
// outnumber the live ones they are swept, and the sweep must not free an entry still in use.
TEST_F(ActionsTest, StoppingTheActionsOfManyTargetsOutsideAFrameFreesNothingInUse) {
    std::vector<Node*> nodes;
    for (int i = 0; i < 300; ++i) {
        Node* n = node();
        n->runAction(MoveBy::create(1, Vec2(10, 0)));
        // With two actions per target, stopping one leaves the entry in use and only the second
        // stop ends it.
        n->runAction(ScaleTo::create(1, 2));
        nodes.push_back(n);
    }
    // Ended entries first outnumber live ones at the 151st of the 300 nodes, so sweeping happens
    // in the middle of this loop, while later nodes still have to find their entries.
    for (Node* n : nodes) n->stopAllActions();
    for (Node* n : nodes) EXPECT_EQ(n->numberOfRunningActions(), 0u);
    // The manager still works afterwards.
    nodes.front()->runAction(MoveBy::create(1.0f / 60, Vec2(1, 0)));
    frame();
    EXPECT_FLOAT_EQ(nodes.front()->getPositionX(), 1);
}

// Many targets whose actions end on different frames, so finished targets are swept out from
// between live ones, while a callback adds actions to new targets mid-frame: every survivor
// keeps its own actions, pause state and order, and steps exactly once a frame.
TEST_F(ActionsTest, TargetsKeepTheirActionsWhileOthersComeAndGo) {
    constexpr int kTargets = 300;
    std::vector<Node*> nodes;
    std::vector<int> ticks(kTargets, 0);
    std::vector<std::string> order;
    for (int i = 0; i < kTargets; ++i) {
        Node* n = node();
        // Lasts 1 to 5 frames depending on the index, so targets finish in a scattered pattern and
        // not in one block.
        n->runAction(MoveBy::create(static_cast<float>(i % 5 + 1) * kFrame, Vec2(1, 0)));
        if (i % 3 == 0)
            n->runAction(RepeatForever::create(CallFunc::create([&ticks, i] { ++ticks[i]; })));
        // Paused before the first step. These targets must neither move nor tick, and must keep
        // their entries while their neighbours are swept.
        if (i % 7 == 0) n->pauseSchedulerAndActions();
        nodes.push_back(n);
    }
    // Three actions on one target; the first stops outside a frame, the rest keep their order.
    Node* ordered = nodes[1];
    for (const char* id : {"a", "b", "c"}) {
        Action* tick =
            RepeatForever::create(CallFunc::create([&order, id] { order.push_back(id); }));
        // The tag is the character itself, which is how stopActionByTag('a') finds it below.
        tick->setTag(id[0]);
        ordered->runAction(tick);
    }
    std::vector<Node*> late;
    // Enough to grow the manager's storage in the middle of the frame.
    for (int i = 0; i < kTargets; ++i) late.push_back(node());
    // Index 3 is not paused, so its call is made. It adds 300 new targets in the middle of a walk,
    // and references into the manager's storage held across the call would no longer be valid if
    // that storage moved.
    nodes[3]->runAction(Sequence::create(DelayTime::create(kFrame), CallFunc::create([&late] {
                                             for (Node* n : late)
                                                 n->runAction(MoveBy::create(kFrame, Vec2(0, 1)));
                                         })));
    frame(2);
    ordered->stopActionByTag('a');
    frame(6);
    for (int i = 0; i < kTargets; ++i) {
        SCOPED_TRACE(i);
        const bool paused = i % 7 == 0;
        // Eight frames are more than the longest move of five, so unpaused nodes have all arrived.
        EXPECT_EQ(nodes[i]->getPositionX(), paused ? 0 : 1);
        // Two frames and then six make 8 steps. Index 3 has 8 ticks, index 21 has none because it
        // is paused, and a count above 8 would mean a target was stepped twice in a frame.
        EXPECT_EQ(ticks[i], i % 3 == 0 && !paused ? 8 : 0);
        EXPECT_EQ(manager()->isTargetPaused(nodes[i]), paused);
    }
    // Added in frame 2 and first stepped in frame 3.
    for (Node* n : late) EXPECT_EQ(n->getPositionY(), 1);
    // Two frames of a, b, c, then six of b, c: 6 + 12 = 18 entries. Removing the first action must
    // not change the order of the other two.
    const std::vector<std::string> expected = {"a", "b", "c", "a", "b", "c", "b", "c", "b",
                                               "c", "b", "c", "b", "c", "b", "c", "b", "c"};
    EXPECT_EQ(order, expected);
    // The move ended and one ticking action was stopped, which leaves two.
    EXPECT_EQ(ordered->numberOfRunningActions(), 2u);
}

// Stopping everything stops the actions in the order they started, whatever the targets'
// addresses, so a run does not depend on where the heap placed its nodes.
TEST_F(ActionsTest, RemovingEveryActionStopsThemInTheOrderTheyStarted) {
    // Records its id when stopped and then passes the call on, so the base class still does its
    // own clean-up. The vector must be set before the action can be stopped.
    struct Stopping : public DelayTime {
        std::vector<int>* stops = nullptr;
        int id = 0;
        void stop() override {
            stops->push_back(id);
            DelayTime::stop();
        }
    };
    std::vector<int> stops, expected;
    std::vector<Node*> nodes;
    for (int i = 0; i < 50; ++i) nodes.push_back(node());
    for (int i = 0; i < 100; ++i) {
        auto* action = new Stopping();
        // Ten seconds, so none ends by itself before all are removed. The steps usually done by
        // create() are written out because this type has none of its own.
        action->init(10);
        action->autorelease();
        action->stops = &stops;
        action->id = i;
        // Targets in a scrambled order, two actions each.
        nodes[(i * 17) % 50]->runAction(action);
    }
    // Builds the expected order: targets by their first action, and within a target its actions as
    // they were added. 17 and 50 share no factor, so i = 0 to 49 reach all 50 targets once and i +
    // 50 meets the same target again. That gives 0, 50, 1, 51, 2, 52 and so on.
    for (int i = 0; i < 100; ++i) {
        const int target = (i * 17) % 50;
        // Already listed together with the first action of its target.
        if (std::find(expected.begin(), expected.end(), i) != expected.end()) continue;
        for (int j = i; j < 100; ++j)
            if ((j * 17) % 50 == target) expected.push_back(j);
    }
    frame();
    // Also needed before the test returns, as a later stop would write into a vector that no
    // longer exists.
    manager()->removeAllActions();
    EXPECT_EQ(stops, expected);
}
