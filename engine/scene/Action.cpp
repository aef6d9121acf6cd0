/*
 * Tracks an action's target and marks each start or stop.
 */
#include "engine/scene/Action.h"

namespace engine {

void Action::startWithTarget(Node* target) {
    m_target = target;
    m_originalTarget = target;
    ++m_runSerial;
}

// Leaves m_originalTarget set; only m_target is cleared.
void Action::stop() {
    m_target = nullptr;
    ++m_runSerial;
}

bool Action::isDone() const { return true; }

}  // namespace engine
