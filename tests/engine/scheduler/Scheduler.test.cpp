#include "engine/scheduler/Scheduler.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Ref.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60;

struct Call {
    std::string who;
    int frame;
    float dt;
};

// A target whose selectors and update record each call and may run a hook.
// What a node schedules as its every-frame update.
const SelectorFunction kUpdate = schedule_selector(Node::update);

// A target whose selectors and update record each call and may run a hook.
class Probe : public Node {
public:
    // The log and the frame counter are borrowed, so both must outlive the probe.
    static Probe* create(std::string name, std::vector<Call>* log, const int* frame) {
        Probe* probe = new Probe();  // not autoreleased, so dropping the last Ref destroys it
        probe->m_name = std::move(name);
        probe->m_log = log;
        probe->m_frame = frame;
        return probe;
    }
    // Takes the probe's timers out of the scheduler before its memory goes. m_owner is a plain
    // pointer that keeps nothing alive, so the scheduler must still exist at this point.
    ~Probe() override {
        if (m_owner) m_owner->unscheduleAllForTarget(this);
    }

    void tick(float dt) { record(m_name + ".tick", dt, onTick); }
    void tock(float dt) { record(m_name + ".tock", dt, onTock); }
    void update(float dt) override { record(m_name + ".update", dt, onUpdate); }

    std::function<void()> onTick, onTock, onUpdate;
    Scheduler* m_owner = nullptr;

private:
    void record(const std::string& what, float dt, const std::function<void()>& hook) {
        // The entry is written before the hook runs, so a call is logged even if its hook destroys
        // the probe. No member may be touched after the hook returns.
        m_log->push_back({what, *m_frame, dt});
        // A copy: the hook may destroy this probe, and the hook with it.
        if (auto copy = hook) copy();
    }

    std::string m_name;
    std::vector<Call>* m_log = nullptr;
    const int* m_frame = nullptr;
};

const SelectorFunction kTick = schedule_selector(Probe::tick);
const SelectorFunction kTock = schedule_selector(Probe::tock);

class SchedulerTest : public ::testing::Test {
public:
    void SetUp() override {
        m_scheduler = new Scheduler();
        m_scheduler->release();  // the Ref holds it
    }
    void TearDown() override {
        m_probes.clear();
        m_scheduler = nullptr;
    }

    // The returned pointer is borrowed. Releasing the creation reference leaves the entry in
    // m_probes as the owner, so erasing that entry destroys the probe.
    Probe* probe(const std::string& name) {
        Probe* p = Probe::create(name, &m_log, &m_frameNumber);
        p->m_owner = m_scheduler.get();
        m_probes.emplace_back(p);
        p->release();
        return p;
    }

    // Counting goes on across calls: run(3) followed by run(3) covers frames 1 to 6.
    void run(int frames, float dt = kFrame) {
        for (int i = 0; i < frames; ++i) {
            ++m_frameNumber;
            m_scheduler->update(dt);
        }
    }

    // A target called twice in one frame yields that frame twice, so comparing the result also
    // catches duplicate calls.
    std::vector<int> framesOf(const std::string& who) const {
        std::vector<int> frames;
        for (const Call& call : m_log)
            if (call.who == who) frames.push_back(call.frame);
        return frames;
    }

    // Names keep the order in which the calls were made, which is what the ordering tests compare.
    std::vector<std::string> whoInFrame(int frame) const {
        std::vector<std::string> who;
        for (const Call& call : m_log)
            if (call.frame == frame) who.push_back(call.who);
        return who;
    }

    Ref<Scheduler> m_scheduler;
    std::vector<Ref<Probe>> m_probes;
    std::vector<Call> m_log;
    int m_frameNumber = 0;
};

// The last frame is included when it is a multiple: everyNth(6, 60) gives 6, 12 and so on up to
// 60. The step must be positive or the loop would not end.
std::vector<int> everyNth(int n, int last) {
    std::vector<int> frames;
    for (int f = n; f <= last; f += n) frames.push_back(f);
    return frames;
}

}  // namespace

TEST_F(SchedulerTest, IntervalsRepeatsAndDelaysFireOnTheRightFramesWithTheAccumulatedTime) {
    // The repeat value counts the calls after the first, so 2 means three calls. A delay replaces
    // the first interval instead of adding to it: with a delay of 0.5 s and an interval of 0.1 s
    // the first call comes at frame 30 and the next at 36. The ten minute case expects 6000 calls
    // on exact multiples of six, so rounding errors must not build up into a missed or late frame.
    struct Case {
        const char* name;
        float interval;
        unsigned int repeat;
        float delay;
        int frames;
        std::vector<int> expectedFrames;
        float expectedDt;  // of every call after the first; < 0: not checked
        float frameDt = kFrame;
    };
    const std::vector<Case> cases = {
        {"every frame", 0, kRepeatForever, 0, 5, {1, 2, 3, 4, 5}, kFrame},
        {"shorter than a frame", 0.01f, kRepeatForever, 0, 4, {1, 2, 3, 4}, kFrame},
        {"0.1 s is six frames", 0.1f, kRepeatForever, 0, 60, everyNth(6, 60), 0.1f},
        {"0.1 s over ten minutes", 0.1f, kRepeatForever, 0, 36000, everyNth(6, 36000), 0.1f},
        {"0.25 s", 0.25f, kRepeatForever, 0, 60, {15, 30, 45, 60}, 0.25f},
        {"1/60 exactly", kFrame, kRepeatForever, 0, 3, {1, 2, 3}, kFrame},
        {"repeat 2 means three calls", 0.1f, 2, 0, 60, {6, 12, 18}, 0.1f},
        {"delay then interval", 0.1f, 1, 0.5f, 120, {30, 36}, 0.1f},
        {"once after a delay", 0, 0, 0.2f, 60, {12}, -1},
        {"once, next frame", 0, 0, 0, 10, {1}, -1},
        // 0.02f lies below 1/50, so five frames fall a hair short of 0.1 s.
        {"0.1 s at 50 fps", 0.1f, kRepeatForever, 0, 5000, everyNth(5, 5000), 0.1f, 0.02f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_log.clear();
        // Expected frames are counted from 1 in every case, so the counter starts again along with
        // the log.
        m_frameNumber = 0;
        Probe* p = probe(c.name);
        m_scheduler->scheduleSelector(kTick, p, c.interval, c.repeat, c.delay, false);
        run(c.frames, c.frameDt);
        const std::vector<int> frames = framesOf(std::string(c.name) + ".tick");
        ASSERT_EQ(frames, c.expectedFrames);
        // The first call is skipped because its time step may cover a delay instead of an
        // interval.
        for (std::size_t i = 1; i < m_log.size() && c.expectedDt >= 0; ++i)
            ASSERT_NEAR(m_log[i].dt, c.expectedDt, 1e-5) << "call " << i;
        // A limited timer must have removed itself after its last call.
        if (c.repeat != kRepeatForever) {
            EXPECT_FALSE(m_scheduler->isScheduled(kTick, p));
        }
        // The probe stays in m_probes until the end of the test, so an endless timer left here
        // would write into the logs of later cases.
        m_scheduler->unscheduleAllForTarget(p);
    }
}

// An interval of 0.11 s is 6.6 frames, so calls land on the first frame at or past each multiple:
// 7, 14, 20, 27, 33. The gaps are therefore six or seven frames, and the time reported is the real
// gap, not the nominal interval. The overshoot is carried over, which is why 660 frames give
// exactly 100 calls.
TEST_F(SchedulerTest, AnIntervalBetweenFramesKeepsRealTimeAndReportsTheTimeSinceTheLastCall) {
    Probe* p = probe("p");
    m_scheduler->scheduleSelector(kTick, p, 0.11f, kRepeatForever, 0, false);
    run(660);  // 11 s
    ASSERT_EQ(m_log.size(), 100u);
    double total = 0;
    for (const Call& call : m_log) {
        EXPECT_TRUE(std::abs(call.dt - 6 * kFrame) < 1e-5 || std::abs(call.dt - 7 * kFrame) < 1e-5)
            << call.dt;
        total += call.dt;
    }
    EXPECT_NEAR(total, 11.0, 1e-4);
    EXPECT_EQ(m_log.front().frame, 7);
}

// The new interval is three frames long. At frame 4 four frames have gathered, so the timer fires
// and carries one over; two more complete the next interval at frame 6, and three more lead to
// frame 9.
TEST_F(SchedulerTest, ReschedulingChangesOnlyTheInterval) {
    Probe* p = probe("p");
    m_scheduler->scheduleSelector(kTick, p, 0.1f, kRepeatForever, 0, false);
    run(3);
    m_scheduler->scheduleSelector(kTick, p, 0.05f, kRepeatForever, 0, false);
    run(3);
    // The three frames gathered before count towards the new interval.
    EXPECT_EQ(framesOf("p.tick"), (std::vector<int>{4, 6}));
    run(3);
    EXPECT_EQ(framesOf("p.tick"), (std::vector<int>{4, 6, 9}));
}

TEST_F(SchedulerTest, UpdateTargetsRunByAscendingPriorityThenArrival) {
    Probe* late = probe("late");
    Probe* first = probe("first");
    Probe* zeroA = probe("zeroA");
    Probe* zeroB = probe("zeroB");
    m_scheduler->scheduleUpdateForTarget(late, kUpdate, 5, false);
    m_scheduler->scheduleUpdateForTarget(zeroA, kUpdate, 0, false);
    m_scheduler->scheduleUpdateForTarget(first, kUpdate, -10, false);
    m_scheduler->scheduleUpdateForTarget(zeroB, kUpdate, 0, false);
    m_scheduler->scheduleSelector(kTick, late, 0, kRepeatForever, 0, false);
    run(1);
    EXPECT_EQ(whoInFrame(1),
              (std::vector<std::string>{"first.update", "zeroA.update", "zeroB.update",
                                        "late.update", "late.tick"}));
    EXPECT_TRUE(m_scheduler->isUpdateScheduled(zeroA));
    m_scheduler->unscheduleUpdateForTarget(zeroA);
    EXPECT_FALSE(m_scheduler->isUpdateScheduled(zeroA));
    run(1);
    EXPECT_EQ(whoInFrame(2).size(), 4u);
}

TEST_F(SchedulerTest, PausedTargetsNeitherRunNorGatherTime) {
    Probe* p = probe("p");
    Probe* other = probe("other");
    m_scheduler->scheduleSelector(kTick, p, 0.1f, kRepeatForever, 0, false);
    m_scheduler->scheduleUpdateForTarget(p, kUpdate, 0, false);
    m_scheduler->scheduleSelector(kTick, other, 0, kRepeatForever, 0, false);
    run(3);
    m_scheduler->pauseTarget(p);
    EXPECT_TRUE(m_scheduler->isTargetPaused(p));
    EXPECT_FALSE(m_scheduler->isTargetPaused(other));
    run(30);
    EXPECT_EQ(framesOf("p.update"), (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(framesOf("p.tick").empty());
    EXPECT_EQ(framesOf("other.tick").size(), 33u);
    m_scheduler->resumeTarget(p);
    run(3);
    EXPECT_EQ(framesOf("p.tick"), std::vector<int>{36});  // 3 frames before, 3 after
    EXPECT_EQ(framesOf("p.update").size(), 6u);
}

TEST_F(SchedulerTest, SchedulingPausedWaitsForResumeAndAPausedTargetStaysPaused) {
    Probe* p = probe("p");
    m_scheduler->scheduleSelector(kTick, p, 0, kRepeatForever, 0, true);
    run(2);
    EXPECT_TRUE(m_log.empty());
    EXPECT_TRUE(m_scheduler->isTargetPaused(p));
    // A target paused before it has anything scheduled stays paused too.
    Probe* q = probe("q");
    m_scheduler->pauseTarget(q);
    m_scheduler->scheduleUpdateForTarget(q, kUpdate, 0, false);
    run(2);
    EXPECT_TRUE(m_log.empty());
    m_scheduler->resumeTarget(p);
    m_scheduler->resumeTarget(q);
    run(1);
    EXPECT_EQ(whoInFrame(5), (std::vector<std::string>{"q.update", "p.tick"}));
}

// At scale 2 each frame counts as 1/30 s, so 0.1 s is reached after three frames instead of six.
TEST_F(SchedulerTest, TimeScaleStretchesTime) {
    Probe* p = probe("p");
    m_scheduler->scheduleSelector(kTick, p, 0.1f, kRepeatForever, 0, false);
    m_scheduler->setTimeScale(2);
    run(6);
    EXPECT_EQ(framesOf("p.tick"), (std::vector<int>{3, 6}));
}

// Each callback mutates the scheduler while it is walked; nothing may crash, and exactly the
// expected calls happen in the mutating frame and the next one.
TEST_F(SchedulerTest, CallbacksMayChangeTheSchedulerWhileItIsWalked) {
    struct Case {
        const char* name;
        std::function<void(SchedulerTest&, Probe* a, Probe* b)> setUp;
        std::vector<std::string> frame1, frame2;
    };
    auto every = [](Scheduler* s, Probe* p, SelectorFunction f) {
        s->scheduleSelector(f, p, 0, kRepeatForever, 0, false);
    };
    const std::vector<Case> cases = {
        {"removes itself",
         [&](SchedulerTest& t, Probe* a, Probe* b) {
             every(t.m_scheduler, a, kTick);
             every(t.m_scheduler, b, kTick);
             a->onTick = [s = t.m_scheduler.get(), a] { s->unscheduleSelector(kTick, a); };
         },
         {"a.tick", "b.tick"},
         {"b.tick"}},
        {"removes a later sibling",
         [&](SchedulerTest& t, Probe* a, Probe* b) {
             every(t.m_scheduler, a, kTick);
             every(t.m_scheduler, a, kTock);
             every(t.m_scheduler, b, kTick);
             a->onTick = [s = t.m_scheduler.get(), a] { s->unscheduleSelector(kTock, a); };
         },
         {"a.tick", "b.tick"},
         {"a.tick", "b.tick"}},
        {"removes an earlier sibling",
         [&](SchedulerTest& t, Probe* a, Probe*) {
             every(t.m_scheduler, a, kTick);
             every(t.m_scheduler, a, kTock);
             a->onTock = [s = t.m_scheduler.get(), a] { s->unscheduleSelector(kTick, a); };
         },
         {"a.tick", "a.tock"},
         {"a.tock"}},
        {"removes another target",
         [&](SchedulerTest& t, Probe* a, Probe* b) {
             every(t.m_scheduler, a, kTick);
             every(t.m_scheduler, b, kTick);
             a->onTick = [s = t.m_scheduler.get(), b] { s->unscheduleAllForTarget(b); };
         },
         {"a.tick"},
         {"a.tick"}},
        {"removes its own target entirely",
         [&](SchedulerTest& t, Probe* a, Probe* b) {
             every(t.m_scheduler, a, kTick);
             every(t.m_scheduler, a, kTock);
             every(t.m_scheduler, b, kTick);
             t.m_scheduler->scheduleUpdateForTarget(a, kUpdate, 0, false);
             a->onTick = [s = t.m_scheduler.get(), a] { s->unscheduleAllForTarget(a); };
         },
         {"a.update", "a.tick", "b.tick"},
         {"b.tick"}},
        {"destroys its own target",
         [&](SchedulerTest& t, Probe* a, Probe* b) {
             every(t.m_scheduler, a, kTick);
             every(t.m_scheduler, a, kTock);
             every(t.m_scheduler, b, kTick);
             a->onTick = [&t, a] {
                 auto& probes = t.m_probes;
                 probes.erase(std::remove(probes.begin(), probes.end(), a), probes.end());
             };
         },
         {"a.tick", "b.tick"},
         {"b.tick"}},
        {"adds selectors and targets, which start next frame",
         [&](SchedulerTest& t, Probe* a, Probe* b) {
             every(t.m_scheduler, a, kTick);
             a->onTick = [s = t.m_scheduler.get(), a, b, every] {
                 a->onTick = nullptr;
                 every(s, a, kTock);
                 every(s, b, kTick);
                 s->scheduleUpdateForTarget(b, kUpdate, -5, false);
             };
         },
         {"a.tick"},
         {"b.update", "a.tick", "a.tock", "b.tick"}},
        {"clears everything",
         [&](SchedulerTest& t, Probe* a, Probe* b) {
             t.m_scheduler->scheduleUpdateForTarget(a, kUpdate, 0, false);
             t.m_scheduler->scheduleUpdateForTarget(b, kUpdate, 1, false);
             every(t.m_scheduler, a, kTick);
             a->onUpdate = [s = t.m_scheduler.get()] { s->unscheduleAll(); };
         },
         {"a.update"},
         {}},
        {"update removes a later update and reschedules itself",
         [&](SchedulerTest& t, Probe* a, Probe* b) {
             t.m_scheduler->scheduleUpdateForTarget(a, kUpdate, 0, false);
             t.m_scheduler->scheduleUpdateForTarget(b, kUpdate, 1, false);
             a->onUpdate = [s = t.m_scheduler.get(), a, b] {
                 a->onUpdate = nullptr;
                 s->unscheduleUpdateForTarget(b);
                 s->unscheduleUpdateForTarget(a);
                 s->scheduleUpdateForTarget(a, kUpdate, 2, false);
             };
         },
         {"a.update"},
         {"a.update"}},
        {"pauses a later target",
         [&](SchedulerTest& t, Probe* a, Probe* b) {
             every(t.m_scheduler, a, kTick);
             every(t.m_scheduler, b, kTick);
             a->onTick = [s = t.m_scheduler.get(), b] { s->pauseTarget(b); };
         },
         {"a.tick"},
         {"a.tick"}},
        {"a one-shot schedules itself again",
         [&](SchedulerTest& t, Probe* a, Probe*) {
             t.m_scheduler->scheduleSelector(kTick, a, 0, 0, 0, false);
             a->onTick = [s = t.m_scheduler.get(), a] {
                 s->scheduleSelector(kTick, a, 0, 0, 0, false);
             };
         },
         {"a.tick"},
         {"a.tick"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_log.clear();
        m_frameNumber = 0;
        Probe* a = probe("a");
        Probe* b = probe("b");
        c.setUp(*this, a, b);
        run(2);
        EXPECT_EQ(whoInFrame(1), c.frame1);
        EXPECT_EQ(whoInFrame(2), c.frame2);
        m_scheduler->unscheduleAll();
        m_probes.clear();
    }
}
