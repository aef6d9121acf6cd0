/*
 * Keeps one delegate's priority and swallow flag with a map of the touches it has claimed, where
 * each Ref holds its touch alive until it is removed.
 */
#include "engine/input/TouchHandler.h"

namespace engine {

TargetedTouchHandler* TargetedTouchHandler::create(TargetedTouchDelegate* delegate, int priority,
                                                   bool swallowsTouches) {
    return createAutoreleased<TargetedTouchHandler>(delegate, priority, swallowsTouches);
}

bool TargetedTouchHandler::init(TargetedTouchDelegate* delegate, int priority,
                                bool swallowsTouches) {
    if (!delegate) return false;
    m_delegate = delegate;
    m_priority = priority;
    m_swallowsTouches = swallowsTouches;
    return true;
}

void TargetedTouchHandler::addClaimedTouch(Touch* touch) {
    if (touch) m_claimed.emplace(touch, touch);
}

// Erasing drops the Ref, which can destroy the touch; a touch that was not claimed changes
// nothing.
void TargetedTouchHandler::removeClaimedTouch(Touch* touch) { m_claimed.erase(touch); }

bool TargetedTouchHandler::hasClaimedTouch(const Touch* touch) const {
    return m_claimed.count(touch) != 0;
}

}  // namespace engine
