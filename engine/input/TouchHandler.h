#pragma once

#include <unordered_map>

#include "engine/base/Object.h"
#include "engine/base/Ref.h"
#include "engine/input/Touch.h"

namespace engine {

/// A targeted delegate with its priority, swallow flag and the touches it has claimed.
/// The dispatcher keeps one per registration; game code may also keep its own to route
/// touches to sub-handlers. The delegate is not retained here (the dispatcher retains
/// delegates that are engine objects); claimed touches are retained.
class TargetedTouchHandler : public Object {
public:
    /// Autoreleased handler for `delegate`.
    static TargetedTouchHandler* create(TargetedTouchDelegate* delegate, int priority,
                                        bool swallowsTouches);
    TargetedTouchHandler() = default;
    bool init(TargetedTouchDelegate* delegate, int priority, bool swallowsTouches);

    TargetedTouchDelegate* getDelegate() const { return m_delegate; }
    int getPriority() const { return m_priority; }
    bool isSwallowsTouches() const { return m_swallowsTouches; }

    /// Records `touch` (retained) as claimed; adding it twice has no further effect.
    void addClaimedTouch(Touch* touch);
    void removeClaimedTouch(Touch* touch);
    void removeAllClaimedTouches() { m_claimed.clear(); }
    bool hasClaimedTouch(const Touch* touch) const;
    std::size_t claimedTouchCount() const { return m_claimed.size(); }

private:
    TargetedTouchDelegate* m_delegate = nullptr;
    int m_priority = 0;
    bool m_swallowsTouches = false;
    // Keyed by the touch, so each lookup is one probe however many fingers are down.
    std::unordered_map<const Touch*, Ref<Touch>> m_claimed;
};

}  // namespace engine
