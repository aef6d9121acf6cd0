/*
 * Builds actions out of other actions: in a row, side by side, a fixed number of times or without
 * end. Time comes in as the seconds of a frame or, for the finite ones, as a point on a curve that
 * is turned into seconds, and goes on to the inner actions through stepDone. In a row or a repeat,
 * an inner action that ends is stopped and its overshoot feeds the next one in the same step.
 * Inner callbacks can stop or restart the composite, so m_runSerial is compared after an inner
 * step before the old run's state is touched again.
 */
#include "engine/actions/CompositeActions.h"

#include <algorithm>

#include "engine/actions/IntervalActions.h"

namespace engine {

namespace {

std::vector<Ref<FiniteTimeAction>> holdAll(const std::vector<FiniteTimeAction*>& actions) {
    std::vector<Ref<FiniteTimeAction>> held;
    for (FiniteTimeAction* action : actions)
        if (action) held.emplace_back(action);
    return held;
}

// The result holds plain pointers; the create that receives them retains the clones through
// holdAll.
std::vector<FiniteTimeAction*> cloneAll(const std::vector<Ref<FiniteTimeAction>>& actions) {
    std::vector<FiniteTimeAction*> clones;
    for (const auto& action : actions) clones.push_back(action->clone());
    return clones;
}

}  // namespace

// -- Sequence -----------------------------------------------------------------------------

void CompositeInterval::step(float dt) {
    countStep(dt);
    advance(dt);
}

// The qualified call skips virtual dispatch, while isDone stays virtual because each composite
// decides its own end.
bool CompositeInterval::stepDone(float dt) {
    CompositeInterval::step(dt);
    return isDone();
}

void CompositeInterval::update(float time) {
    // Driven by a time curve (an ease): move the inner actions up to that point.
    const double target = time >= 1 ? m_duration + kActionTimeEpsilon : time * m_duration;
    // With a duration of 2 and 0.6 consumed, time 0.5 hands on 0.4 seconds. A curve that falls
    // back hands on nothing, so inner actions don't rewind. At time 1 the call is made even with 0
    // seconds left, so that trailing instant actions still run.
    if (target > m_consumed || time >= 1) consume(std::max(0.0, target - m_consumed));
}

void CompositeInterval::consume(double dt) {
    // Counted before advancing: a callback that restarts this action resets m_consumed, and adding
    // dt afterwards would charge it to the new run.
    m_consumed += dt;
    advance(dt);
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    return createAutoreleased<Sequence>(actions);
}

bool Sequence::init(const std::vector<FiniteTimeAction*>& actions) {
    m_actions = holdAll(actions);
    // Summed as double so that rounding errors don't build up over many short children.
    double total = 0;
    for (const auto& action : m_actions) total += action->getDuration();
    return initWithDuration(static_cast<float>(total));
}

inline void Sequence::setCurrent(std::size_t index) {
    m_current = index;
    // A null current action is what isDone tests, so an empty sequence is done as soon as it
    // starts.
    m_currentAction = index < m_actions.size() ? m_actions[index].get() : nullptr;
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    setCurrent(0);
    // The first child is started by the first step, not here, so each child starts only when its
    // turn comes.
    m_currentStarted = false;
    startConsuming();
    m_overshoot = 0;
}

void Sequence::stop() {
    // Only the current child can be running: earlier ones were stopped by endCurrent and later
    // ones have not started.
    if (m_currentAction && m_currentStarted) m_currentAction->stop();
    m_currentStarted = false;
    ActionInterval::stop();
}

void Sequence::stepChildren(double dt) { runFrom(dt, m_runSerial); }

// Steps the children from the current one with `left` seconds, each next one taking the
// time its predecessor left over; `run` is the serial at the start of the step.
void Sequence::runFrom(double left, std::uint32_t run) {
    while (FiniteTimeAction* action = m_currentAction) {
        if (!m_currentStarted) {
            action->startWithTarget(m_target);
            m_currentStarted = true;
        }
        // A callback inside may have stopped or restarted this sequence.
        if (!action->stepDone(static_cast<float>(left)) || m_runSerial != run) return;
        left = endCurrent(action);
    }
    // Reached only when no child is left; an enclosing composite passes this remainder on to its
    // next action.
    m_overshoot = left;
}

// The current child `ended` in this step; gives the time it left over for the next.
double Sequence::endCurrent(FiniteTimeAction* ended) {
    const double left = ended->getOvershoot();
    // Cleared before the child's stop, so that a stop of this sequence from inside it doesn't stop
    // the child twice.
    m_currentStarted = false;
    ended->stop();
    setCurrent(m_current + 1);
    return left;
}

// The every-frame path: a started child that goes on costs its one virtual call; the rest
// (a child to start, one that ends) is runFrom's loop, as an ease's advance takes it too.
inline bool Sequence::stepSequence(float dt) {
    countStep(dt);
    FiniteTimeAction* action = m_currentAction;
    if (!action || !m_currentStarted) {
        stepChildren(dt);
    } else {
        const auto run = m_runSerial;
        // The serial is checked before endCurrent, since after a restart m_current belongs to the
        // new run. When the last child ends, runFrom finds no current action and just stores the
        // time left as the overshoot.
        if (action->stepDone(dt) && m_runSerial == run) runFrom(endCurrent(action), run);
    }
    return m_currentAction == nullptr;
}

bool Sequence::stepDone(float dt) { return stepSequence(dt); }

void Sequence::advance(double dt) { stepChildren(dt); }

double Sequence::getOvershoot() const { return isDone() ? m_overshoot : 0; }

Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    for (auto it = m_actions.rbegin(); it != m_actions.rend(); ++it) {
        FiniteTimeAction* action = (*it)->reverse();
        if (!action) return nullptr;
        reversed.push_back(action);
    }
    return create(reversed);
}

Sequence* Sequence::clone() const { return create(cloneAll(m_actions)); }

// -- Spawn --------------------------------------------------------------------------------

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    return createAutoreleased<Spawn>(actions);
}

bool Spawn::init(const std::vector<FiniteTimeAction*>& actions) {
    m_actions = holdAll(actions);
    float longest = 0;
    // An empty spawn keeps a duration of 0.
    for (const auto& action : m_actions) longest = std::max(longest, action->getDuration());
    return initWithDuration(longest);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startConsuming();
    m_running.assign(m_actions.size(), true);
    // Unlike a sequence, all children start here, before the first step.
    for (auto& action : m_actions) action->startWithTarget(target);
}

void Spawn::stop() {
    for (std::size_t i = 0; i < m_actions.size(); ++i) {
        // The size check covers a spawn that was never started, whose m_running is still empty.
        // The flag is cleared before the child's stop so that a nested stop skips it.
        if (i < m_running.size() && m_running[i]) {
            m_running[i] = false;
            m_actions[i]->stop();
        }
    }
    ActionInterval::stop();
}

bool Spawn::isDone() const {
    // True as well before the first start and after stop, when no flag is set.
    return std::none_of(m_running.begin(), m_running.end(), [](bool running) { return running; });
}

void Spawn::advance(double dt) {
    const auto run = m_runSerial;
    for (std::size_t i = 0; i < m_actions.size(); ++i) {
        if (!m_running[i]) continue;
        FiniteTimeAction* action = m_actions[i].get();
        const bool done = action->stepDone(static_cast<float>(dt));
        // After a stop or restart the flags describe another run, so the remaining children must
        // not be stepped here.
        if (m_runSerial != run) return;
        if (done) {
            m_running[i] = false;
            action->stop();
        }
    }
}

Spawn* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    for (const auto& action : m_actions) {
        FiniteTimeAction* back = action->reverse();
        if (!back) return nullptr;
        // For children of 3 and 1 seconds, the shorter one reversed waits 2 seconds and ends at 3,
        // mirroring a forward run where both begin at 0.
        const float lead = m_duration - action->getDuration();
        if (lead > kActionTimeEpsilon) back = Sequence::create(DelayTime::create(lead), back);
        reversed.push_back(back);
    }
    return create(reversed);
}

Spawn* Spawn::clone() const { return create(cloneAll(m_actions)); }

// -- Repeat -------------------------------------------------------------------------------

Repeat* Repeat::create(FiniteTimeAction* action, unsigned int times) {
    return createAutoreleased<Repeat>(action, times);
}

bool Repeat::init(FiniteTimeAction* action, unsigned int times) {
    if (!action) return false;
    m_inner = action;
    m_times = times;
    return initWithDuration(static_cast<float>(static_cast<double>(action->getDuration()) * times));
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_completed = 0;
    startConsuming();
    m_overshoot = 0;
    // With zero times the inner action is never started, and isDone holds at once.
    if (m_times > 0) m_inner->startWithTarget(target);
}

void Repeat::stop() {
    // After the last round advance has already stopped the inner action, so it is stopped here
    // only if rounds remain.
    if (m_completed < m_times && m_target) m_inner->stop();
    ActionInterval::stop();
}

bool Repeat::isDone() const { return m_completed >= m_times; }

void Repeat::advance(double dt) {
    double left = dt;
    const auto run = m_runSerial;
    while (m_completed < m_times) {
        // With an inner action of 1 second run 3 times, a first step of 2.5 finishes two rounds,
        // leaving 1.5 and then 0.5, and the third round goes on with that 0.5.
        if (!m_inner->stepDone(static_cast<float>(left)) || m_runSerial != run) return;
        left = m_inner->getOvershoot();
        m_inner->stop();
        // Leaves before the restart, so the inner action stays stopped after its last round.
        if (++m_completed == m_times) break;
        m_inner->startWithTarget(m_target);
    }
    m_overshoot = left;
}

Repeat* Repeat::reverse() const {
    FiniteTimeAction* back = m_inner->reverse();
    return back ? create(back, m_times) : nullptr;
}

// The inner action is cloned too, because it carries running state that two repeats can't share.
Repeat* Repeat::clone() const { return create(m_inner->clone(), m_times); }

// -- RepeatForever ------------------------------------------------------------------------

RepeatForever* RepeatForever::create(FiniteTimeAction* action) {
    return createAutoreleased<RepeatForever>(action);
}

bool RepeatForever::init(FiniteTimeAction* action) {
    if (!action) return false;
    m_inner = action;
    // A borrowed pointer to the object m_inner retains; null for other kinds of action, which take
    // the virtual stepDone.
    m_sequence = dynamic_cast<Sequence*>(action);
    return true;
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_inner->startWithTarget(target);
}

void RepeatForever::stop() {
    if (m_target) m_inner->stop();
    Action::stop();
}

void RepeatForever::step(float dt) { RepeatForever::stepDone(dt); }

bool RepeatForever::stepDone(float dt) {
    FiniteTimeAction* inner = m_inner.get();
    const float duration = inner->getDuration();
    const auto run = m_runSerial;
    const bool done = m_sequence ? m_sequence->stepSequence(dt) : inner->stepDone(dt);
    // If a callback stopped or restarted this action, starting another round here would disturb
    // that.
    if (!done || m_runSerial != run) return false;
    nextRounds(duration > kActionTimeEpsilon, dt, run);
    return false;
}

// A round ended in a step of `given` seconds: the next starts in the same step with the time
// left over (even none, so its instant actions run now); a round that takes no time runs
// once per step.
void RepeatForever::nextRounds(bool takesTime, double given, std::uint32_t run) {
    FiniteTimeAction* inner = m_inner.get();
    for (;;) {
        const double left = inner->getOvershoot();
        inner->stop();
        inner->startWithTarget(m_target);
        // A round without duration uses up no time, so going on would loop forever. The same holds
        // once the last round was given 0 seconds: the new round is started but waits for the next
        // step.
        if (!takesTime || given <= 0) return;
        given = left;
        // With a 1-second action and a step of 2.5, this runs with 1.5, which ends a round, and
        // then with 0.5, which doesn't.
        if (!inner->stepDone(static_cast<float>(left)) || m_runSerial != run) return;
    }
}

RepeatForever* RepeatForever::reverse() const {
    FiniteTimeAction* back = m_inner->reverse();
    return back ? create(back) : nullptr;
}

RepeatForever* RepeatForever::clone() const { return create(m_inner->clone()); }

}  // namespace engine
