/*
 * Bends the progress of an inner action: update puts the linear time through the subclass's ease()
 * and hands the result to the inner action, which does the visible work. The duration is taken
 * from the inner action at init, and start and stop are passed on to it. Reversing wraps the inner
 * action's reverse in the opposite curve with the same rate.
 */
#include "engine/actions/EaseActions.h"

#include <cmath>

namespace engine {

bool ActionEase::init(ActionInterval* action) {
    if (!action) return false;
    m_inner = action;
    return initWithDuration(action->getDuration());
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_inner->startWithTarget(target);
}

void ActionEase::stop() {
    // m_target is tested before the base class's stop, so the inner action is stopped only if this
    // one has a target.
    if (m_target) m_inner->stop();
    ActionInterval::stop();
}

// From 1 on the curve is skipped, so the inner action gets exactly 1 and lands on its end value.
void ActionEase::update(float time) { m_inner->update(time >= 1 ? 1.0f : ease(time)); }

EaseOut* EaseOut::create(ActionInterval* action, float rate) {
    return createAutoreleased<EaseOut>(action, rate);
}

bool EaseOut::init(ActionInterval* action, float rate) {
    // A rate of 0 or less becomes 1, a straight line, which also keeps ease() from dividing by
    // zero.
    m_rate = rate > 0 ? rate : 1;
    return ActionEase::init(action);
}

float EaseOut::ease(float time) const { return std::pow(time, 1 / m_rate); }

ActionEase* EaseOut::reverse() const {
    ActionInterval* back = m_inner->reverse();
    return back ? EaseIn::create(back, m_rate) : nullptr;
}

EaseOut* EaseOut::clone() const { return create(m_inner->clone(), m_rate); }

EaseIn* EaseIn::create(ActionInterval* action, float rate) {
    return createAutoreleased<EaseIn>(action, rate);
}

bool EaseIn::init(ActionInterval* action, float rate) {
    m_rate = rate > 0 ? rate : 1;
    return ActionEase::init(action);
}

// With rate 2, time 0.5 gives 0.25; EaseOut with the same rate turns 0.25 back into 0.5.
float EaseIn::ease(float time) const { return std::pow(time, m_rate); }

ActionEase* EaseIn::reverse() const {
    ActionInterval* back = m_inner->reverse();
    return back ? EaseOut::create(back, m_rate) : nullptr;
}

EaseIn* EaseIn::clone() const { return create(m_inner->clone(), m_rate); }

}  // namespace engine
