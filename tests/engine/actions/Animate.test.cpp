#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "tests/engine/actions/ActionFixture.h"

// Sprite frames come from the renderer; without it there is nothing to animate.
#if __has_include("engine/render/SpriteFrame.h")
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture2D.h"  // SpriteFrame's implicit destructor needs it
#define CF_HAVE_SPRITE_FRAME 1
#endif

using namespace engine;
using engine::testing::ActionTest;

#ifdef CF_HAVE_SPRITE_FRAME

namespace {

// A node that shows frames the way a sprite does: it holds only the frame it shows.
class FrameSink : public Node, public FrameDisplay {
public:
    static FrameSink* create() { return createAutoreleased<FrameSink>(); }
    void setDisplayFrame(SpriteFrame* frame) override {
        m_frame = frame;
        m_history.push_back(frame);
    }
    SpriteFrame* displayFrame() const override { return m_frame.get(); }

    Ref<SpriteFrame> m_frame;
    // Plain pointers, compared by address; the history keeps no frame alive.
    std::vector<SpriteFrame*> m_history;
};

SpriteFrame* newFrame() {
    auto* frame = new SpriteFrame();
    frame->autorelease();
    return frame;
}

class AnimateTest : public ActionTest {
public:
    FrameSink* sink() {
        FrameSink* s = FrameSink::create();
        // The sink is in no scene, so it is entered by hand.
        s->onEnter();
        m_nodes.emplace_back(s);
        return s;
    }
    void SetUp() override {
        ActionTest::SetUp();
        m_frames = {newFrame(), newFrame(), newFrame()};
        // newFrame() leaves its frame to the autorelease pool, and a test drains that pool midway.
        // These references keep the three frames alive past the drain.
        m_held.assign(m_frames.begin(), m_frames.end());
    }
    void TearDown() override {
        m_held.clear();
        ActionTest::TearDown();
    }
    std::vector<SpriteFrame*> m_frames;
    std::vector<Ref<SpriteFrame>> m_held;
};

}  // namespace

TEST_F(AnimateTest, ShowsEachFrameOnItsFrameAndKeepsOrRestoresTheEnd) {
    for (bool restore : {false, true}) {
        SCOPED_TRACE(restore ? "restoring" : "keeping the last frame");
        FrameSink* s = sink();
        // The original frame lives only in the sink, so restoring proves the action kept it.
        s->setDisplayFrame(newFrame());
        SpriteFrame* original = s->displayFrame();
        AutoreleasePool::current().drain();
        // Drops the entry made by setting the original frame, so the history starts with the
        // action's own changes.
        s->m_history.clear();

        Animation* animation = Animation::create(m_frames, 0.1f);
        animation->setRestoreOriginalFrame(restore);
        EXPECT_FLOAT_EQ(animation->getDuration(), 0.3f);
        s->runAction(Animate::create(animation));
        std::vector<int> changes;
        for (int f = 1; f <= 18; ++f) {
            // A longer history after the step means the action changed the frame in that step. At
            // 0.1 s a frame lasts 6 steps, which puts the changes at steps 1, 6 and 12.
            const std::size_t before = s->m_history.size();
            frame();
            if (s->m_history.size() != before) changes.push_back(f);
        }
        EXPECT_EQ(s->numberOfRunningActions(), 0u);
        // The restore comes with the last step, when the action is stopped.
        const std::vector<int> expectedChanges =
            restore ? std::vector<int>{1, 6, 12, 18} : std::vector<int>{1, 6, 12};
        EXPECT_EQ(changes, expectedChanges);
        std::vector<SpriteFrame*> expected = m_frames;
        if (restore) expected.push_back(original);
        EXPECT_EQ(s->m_history, expected);
    }
}

TEST_F(AnimateTest, ReverseRunsTheFramesBackwards) {
    FrameSink* s = sink();
    s->runAction(Animate::create(Animation::create(m_frames, 0.05f))->reverse());
    // Three frames of 0.05 s last 0.15 s, which is 9 steps.
    frame(9);
    EXPECT_EQ(s->m_history, (std::vector<SpriteFrame*>{m_frames[2], m_frames[1], m_frames[0]}));
}

TEST_F(AnimateTest, ATargetThatCannotShowFramesIsReportedAndTheActionStillEnds) {
    std::vector<std::string> lines;
    LogSink previous =
        setLogSink([&](LogLevel, const std::string& line) { lines.push_back(line); });
    Node* n = node();
    n->runAction(Animate::create(Animation::create(m_frames, 0.1f)));
    setLogSink(previous);
    EXPECT_EQ(framesUntilDone(n), 18);
    // The caller's misuse: a failed assertion (and where it failed).
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Assert failed: Animate: a Node cannot show sprite frames");
}

#endif
