#pragma once

#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/base/Object.h"
#include "engine/base/Ref.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchHandler.h"

namespace engine {

/// Routes touches to handlers.
///
/// Targeted handlers are asked one touch at a time in ascending priority; among equal
/// priorities the most recently registered is asked first. A handler whose touchBegan
/// returns true claims the touch and gets its moves and its end or cancel; if it swallows,
/// later handlers (targeted and standard) never see that touch. Standard handlers, in the
/// same order, get every touch nobody swallowed.
///
/// Delegates that are engine objects are retained while registered. Registering and
/// removing from inside a callback are safe: a removed handler is not called again, and
/// the lists change when the outermost dispatch ends (a handler added meanwhile does not
/// see the touch being dispatched).
///
/// With dispatch switched off, touches that go down reach nobody for their whole life and
/// moves reach nobody; the end or cancel of a touch that went down while dispatch was on
/// still reaches whoever got its begin, so no handler stays stuck holding a finger.
class TouchDispatcher : public Object {
public:
    TouchDispatcher();
    ~TouchDispatcher() override;

    /// Registers `delegate` for one-at-a-time touches; a delegate already registered is
    /// left as it is.
    void addTargetedDelegate(TargetedTouchDelegate* delegate, int priority, bool swallowsTouches);
    /// Registers `delegate` for all touches nobody swallowed.
    void addStandardDelegate(StandardTouchDelegate* delegate, int priority);
    void removeDelegate(TargetedTouchDelegate* delegate);
    void removeDelegate(StandardTouchDelegate* delegate);
    void removeAllDelegates();
    bool isRegistered(const TargetedTouchDelegate* delegate) const;
    bool isRegistered(const StandardTouchDelegate* delegate) const;
    std::size_t targetedDelegateCount() const;
    std::size_t standardDelegateCount() const;

    /// Switches dispatch on or off for everyone (transitions switch it off).
    void setDispatchEvents(bool dispatch) { m_dispatchEvents = dispatch; }
    bool isDispatchEvents() const { return m_dispatchEvents; }

    /// Host entry points: `ids[i]` is a finger, `locations[i]` its position in design
    /// points (origin bottom left). A move or end of a finger that is not down is ignored;
    /// a second down of a finger that is down cancels the old touch first.
    void touchesBegan(const std::vector<int>& ids, const std::vector<Vec2>& locations);
    void touchesMoved(const std::vector<int>& ids, const std::vector<Vec2>& locations);
    void touchesEnded(const std::vector<int>& ids, const std::vector<Vec2>& locations);
    void touchesCancelled(const std::vector<int>& ids, const std::vector<Vec2>& locations);
    /// Cancels every finger that is down (the app went to the background, for example).
    void cancelAllTouches();
    /// Fingers down right now.
    std::size_t activeTouchCount() const { return m_touches.size(); }

private:
    enum class Phase { Began, Moved, Ended, Cancelled };
    struct TargetedEntry;
    struct StandardEntry;
    struct ActiveTouch {
        Ref<Touch> touch;
        bool dispatched;  // went down while dispatch was on
    };
    using ActiveList = std::list<ActiveTouch>;

    void dispatch(Phase phase, std::vector<Touch*>& touches);
    void flushPending();
    void insertTargeted(std::unique_ptr<TargetedEntry> entry);
    void insertStandard(std::unique_ptr<StandardEntry> entry);
    void handle(Phase phase, const std::vector<int>& ids, const std::vector<Vec2>& locations);

    std::vector<std::unique_ptr<TargetedEntry>> m_targeted;
    std::vector<std::unique_ptr<StandardEntry>> m_standard;
    std::vector<std::unique_ptr<TargetedEntry>> m_pendingTargeted;
    std::vector<std::unique_ptr<StandardEntry>> m_pendingStandard;
    // Fingers down in the order they went down (cancelAllTouches keeps it), with an index
    // by finger id, so every event costs O(1) per finger however many are down.
    ActiveList m_down;
    std::unordered_map<int, ActiveList::iterator> m_touches;
    int m_dispatchDepth = 0;
    bool m_dispatchEvents = true;
    unsigned long m_nextOrder = 1;
};

}  // namespace engine
