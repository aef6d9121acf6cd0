#include "engine/actions/ActionInterval.h"

#include <algorithm>

namespace engine {

bool ActionInterval::initWithDuration(float duration) {
    m_duration = std::max(0.0f, duration);
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    m_elapsed = 0;
}

bool ActionInterval::isDone() const { return reachedDuration(); }

void ActionInterval::step(float dt) { ActionInterval::stepDone(dt); }

bool ActionInterval::stepDone(float dt) {
    m_elapsed += dt;
    update(progress());
    // Asked after the update, as a caller of step() then isDone() would.
    return reachedDuration();
}

double ActionInterval::getOvershoot() const {
    return isDone() ? std::max(0.0, m_elapsed - m_duration) : 0;
}

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    m_done = false;
    m_lastStep = 0;
}

void ActionInstant::step(float dt) {
    // Marked done before the work: the work may be a callback that restarts this action.
    m_done = true;
    m_lastStep = dt;
    update(1);
}

bool ActionInstant::stepDone(float dt) {
    ActionInstant::step(dt);
    return m_done;
}

}  // namespace engine
