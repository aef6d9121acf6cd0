#include "engine/input/TouchHandler.h"

#include <algorithm>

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
    if (touch && !hasClaimedTouch(touch)) m_claimed.emplace_back(touch);
}

void TargetedTouchHandler::removeClaimedTouch(Touch* touch) {
    auto it = std::find_if(m_claimed.begin(), m_claimed.end(),
                           [touch](const Ref<Touch>& t) { return t.get() == touch; });
    if (it != m_claimed.end()) m_claimed.erase(it);
}

bool TargetedTouchHandler::hasClaimedTouch(const Touch* touch) const {
    return std::any_of(m_claimed.begin(), m_claimed.end(),
                       [touch](const Ref<Touch>& t) { return t.get() == touch; });
}

}  // namespace engine
