/*
 * Turns finger ids and positions from the host into Touch objects and passes them to registered
 * handlers. The four entry points and cancelAllTouches go through handle, which updates the record
 * of fingers that are down and then makes one dispatch call for the batch. That call walks the
 * targeted list, then offers what is left to the standard list. Callbacks may register, remove or
 * dispatch again, so list entries stay in place until the outermost dispatch has finished.
 */
#include "engine/input/TouchDispatcher.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace engine {

// True when the incoming entry belongs before the existing one. With equal priorities the later
// order number wins: an incoming entry of priority 0 and order 5 goes before one of priority 0 and
// order 3, but after one of priority -1.
bool TouchDispatcher::ByPriority::operator()(const std::unique_ptr<TargetedEntry>& incoming,
                                             const std::unique_ptr<TargetedEntry>& existing) const {
    const int priority = incoming->handler->getPriority();
    return existing->handler->getPriority() > priority ||
           (existing->handler->getPriority() == priority && existing->order < incoming->order);
}

// The same rule as for targeted entries, with the priority read from the entry itself because
// standard delegates have no handler object.
bool TouchDispatcher::ByPriority::operator()(const std::unique_ptr<StandardEntry>& incoming,
                                             const std::unique_ptr<StandardEntry>& existing) const {
    return existing->priority > incoming->priority ||
           (existing->priority == incoming->priority && existing->order < incoming->order);
}

TouchDispatcher::TouchDispatcher() = default;

// Defined outside the header, where the entry types are only declared: a unique_ptr can destroy
// its object only where the type is complete.
TouchDispatcher::~TouchDispatcher() = default;

void TouchDispatcher::addTargetedDelegate(TargetedTouchDelegate* delegate, int priority,
                                          bool swallowsTouches) {
    if (!delegate) {
        ENGINE_MISUSE("TouchDispatcher::addTargetedDelegate: delegate is null");
        return;
    }
    // A repeated registration changes neither priority nor swallow flag; to change them, remove
    // the delegate and add it again.
    if (isRegistered(delegate)) {
        ENGINE_LOG_DEBUG("TouchDispatcher: targeted delegate registered twice, ignored");
        return;
    }
    auto entry = std::make_unique<TargetedEntry>();
    entry->handler = TargetedTouchHandler::create(delegate, priority, swallowsTouches);
    // The cast gives null for a delegate that is not an Object. Such a delegate is not retained,
    // so its owner must remove it before destroying it.
    entry->retained = dynamic_cast<Object*>(delegate);
    entry->order = m_nextOrder++;
    m_targeted.add(std::move(entry));
}

void TouchDispatcher::addStandardDelegate(StandardTouchDelegate* delegate, int priority) {
    if (!delegate) {
        ENGINE_MISUSE("TouchDispatcher::addStandardDelegate: delegate is null");
        return;
    }
    if (isRegistered(delegate)) {
        ENGINE_LOG_DEBUG("TouchDispatcher: standard delegate registered twice, ignored");
        return;
    }
    auto entry = std::make_unique<StandardEntry>();
    entry->delegate = delegate;
    entry->priority = priority;
    entry->retained = dynamic_cast<Object*>(delegate);
    // Both lists draw from one counter, but order numbers are compared only within a list, so the
    // gaps this leaves do no harm.
    entry->order = m_nextOrder++;
    m_standard.add(std::move(entry));
}

// One match is enough, since registration refuses duplicates. The claims belong to the entry's
// handler, so a delegate removed while it holds a finger gets neither an end nor a cancel for it.
void TouchDispatcher::removeDelegate(TargetedTouchDelegate* delegate) {
    if (!delegate) return;
    m_targeted.removeFirst([&](const auto& e) { return e->handler->getDelegate() == delegate; });
    m_targeted.sweepIfCrowded();
}

// A class that implements both delegate interfaces can have an entry in each list; this overload
// takes out only the standard one.
void TouchDispatcher::removeDelegate(StandardTouchDelegate* delegate) {
    if (!delegate) return;
    m_standard.removeFirst([&](const auto& e) { return e->delegate == delegate; });
    m_standard.sweepIfCrowded();
}

// Fingers that are down stay recorded in m_touches, so their later moves and ends are still
// accepted, though the handlers that had claimed them are gone.
void TouchDispatcher::removeAllDelegates() {
    m_targeted.clear();
    m_standard.clear();
    m_targeted.sweep();
    m_standard.sweep();
}

bool TouchDispatcher::isRegistered(const TargetedTouchDelegate* delegate) const {
    return m_targeted.find([&](const auto& e) { return e->handler->getDelegate() == delegate; });
}

bool TouchDispatcher::isRegistered(const StandardTouchDelegate* delegate) const {
    return m_standard.find([&](const auto& e) { return e->delegate == delegate; });
}

std::size_t TouchDispatcher::targetedDelegateCount() const { return m_targeted.liveCount(); }

std::size_t TouchDispatcher::standardDelegateCount() const { return m_standard.liveCount(); }

// Offers the batch to the targeted entries one touch at a time, then hands the rest to each
// standard delegate in a single call. `touches` is used as working space and shrinks as touches
// are swallowed; once it is empty, nobody further is called.
void TouchDispatcher::dispatch(Phase phase, std::vector<Touch*>& touches) {
    // Read before the scope below marks this walk as running. A dispatch made from inside a
    // callback sees false here and leaves the sweep to the outer one, whose indices would
    // otherwise shift.
    const bool outermost = !m_dispatching.isWalking();
    {
        WalkGuard::Scope walk(m_dispatching);
        // Entries are only marked, never moved, during the walk, so indices stay valid
        // however the callbacks register or remove.
        for (std::size_t i = 0; i < m_targeted.size() && !touches.empty(); ++i) {
            if (m_targeted.isRemoved(i)) continue;
            TargetedEntry* entry = m_targeted[i].get();
            // Touches this entry swallows are dropped by compacting in place: one pass per
            // entry, never an erase per touch.
            std::size_t kept = 0;
            std::size_t next = 0;
            // The removal test is repeated per touch because a callback may remove its own
            // handler; with touches A, B and C, a handler removed during A is not asked about B or
            // C.
            for (; next < touches.size() && !m_targeted.isRemoved(i); ++next) {
                Touch* touch = touches[next];
                TargetedTouchHandler* handler = entry->handler.get();
                TargetedTouchDelegate* delegate = handler->getDelegate();
                bool claimed = false;
                switch (phase) {
                    case Phase::Began:
                        if (delegate->touchBegan(touch)) {
                            claimed = true;
                            // Recorded only after touchBegan returns true, so during that call the
                            // handler does not yet count the touch as claimed.
                            handler->addClaimedTouch(touch);
                        }
                        break;
                    case Phase::Moved:
                        if ((claimed = handler->hasClaimedTouch(touch)))
                            delegate->touchMoved(touch);
                        break;
                    case Phase::Ended:
                        if ((claimed = handler->hasClaimedTouch(touch))) {
                            delegate->touchEnded(touch);
                            // The claim is dropped after the callback, so hasClaimedTouch still
                            // answers true while the delegate handles the end.
                            handler->removeClaimedTouch(touch);
                        }
                        break;
                    case Phase::Cancelled:
                        if ((claimed = handler->hasClaimedTouch(touch))) {
                            delegate->touchCancelled(touch);
                            handler->removeClaimedTouch(touch);
                        }
                        break;
                }
                // A touch is dropped only if this handler both claimed it and swallows. From A, B,
                // C with B swallowed, A and C move to the front and kept is 2. As kept never
                // passes next, no unread touch is overwritten.
                if (!(claimed && handler->isSwallowsTouches())) touches[kept++] = touch;
            }
            // A handler removed mid-walk leaves the touches it was not asked about.
            for (; next < touches.size(); ++next) touches[kept++] = touches[next];
            touches.resize(kept);
        }
        if (!touches.empty()) {
            for (std::size_t i = 0; i < m_standard.size(); ++i) {
                if (m_standard.isRemoved(i)) continue;
                StandardEntry* entry = m_standard[i].get();
                Touch* const* data = touches.data();
                int count = static_cast<int>(touches.size());
                switch (phase) {
                    case Phase::Began: entry->delegate->touchesBegan(data, count); break;
                    case Phase::Moved: entry->delegate->touchesMoved(data, count); break;
                    case Phase::Ended: entry->delegate->touchesEnded(data, count); break;
                    case Phase::Cancelled: entry->delegate->touchesCancelled(data, count); break;
                }
            }
        }
    }
    if (outermost) {
        m_targeted.sweep();
        m_standard.sweep();
    }
}

// Updates the finger records for the whole batch before any handler hears of it, so a callback
// sees an ended finger as already gone from activeTouchCount. The exception is a second down,
// whose cancel is dispatched at once, ahead of the new begin.
void TouchDispatcher::handle(Phase phase, const std::vector<int>& ids,
                             const std::vector<Vec2>& locations) {
    if (ids.size() != locations.size())
        ENGINE_MISUSE("TouchDispatcher: %zu finger ids but %zu locations", ids.size(),
                      locations.size());
    // With 3 ids and 2 locations only the first two pairs are used, so neither vector is read past
    // its end.
    const std::size_t count = std::min(ids.size(), locations.size());
    std::vector<Ref<Touch>> hold;  // keeps ended touches alive through the dispatch
    std::vector<Touch*> toDispatch;
    for (std::size_t i = 0; i < count; ++i) {
        int id = ids[i];
        auto found = m_touches.find(id);
        if (phase == Phase::Began) {
            if (found != m_touches.end()) {
                ENGINE_LOG_DEBUG(
                    "TouchDispatcher: finger %d went down twice; cancelling the old touch", id);
                handle(Phase::Cancelled, {id}, {found->second->touch->getLocation()});
            }
            Ref<Touch> touch = adopt(new Touch(id, locations[i]));
            // The id is looked up afresh because the cancel above erases the entry `found` pointed
            // to. List iterators survive the insertion and removal of other fingers, which is why
            // the index can store them.
            m_touches[id] = m_down.insert(m_down.end(), ActiveTouch{touch, m_dispatchEvents});
            if (m_dispatchEvents) toDispatch.push_back(touch.get());
            hold.push_back(std::move(touch));
            continue;
        }
        // This also covers a finger still on the glass after cancelAllTouches: its later moves and
        // end are dropped until it goes down again.
        if (found == m_touches.end()) {
            ENGINE_LOG_DEBUG("TouchDispatcher: finger %d is not down; event ignored", id);
            continue;
        }
        ActiveList::iterator active = found->second;
        Ref<Touch> touch = active->touch;
        // If dispatch is switched off after a finger went down, its moves are held back but its
        // end or cancel is delivered. A finger that went down while it was off stays silent even
        // if dispatch is switched on again.
        bool deliver = active->dispatched && (m_dispatchEvents || phase != Phase::Moved);
        // Done even when nothing is delivered, so the touch's location stays current for the next
        // event that is.
        touch->setLocation(locations[i]);
        if (phase == Phase::Ended || phase == Phase::Cancelled) {
            m_down.erase(active);
            m_touches.erase(found);
        }
        if (deliver) toDispatch.push_back(touch.get());
        hold.push_back(std::move(touch));
    }
    if (!toDispatch.empty()) dispatch(phase, toDispatch);
}

void TouchDispatcher::touchesBegan(const std::vector<int>& ids,
                                   const std::vector<Vec2>& locations) {
    handle(Phase::Began, ids, locations);
}

void TouchDispatcher::touchesMoved(const std::vector<int>& ids,
                                   const std::vector<Vec2>& locations) {
    handle(Phase::Moved, ids, locations);
}

void TouchDispatcher::touchesEnded(const std::vector<int>& ids,
                                   const std::vector<Vec2>& locations) {
    handle(Phase::Ended, ids, locations);
}

void TouchDispatcher::touchesCancelled(const std::vector<int>& ids,
                                       const std::vector<Vec2>& locations) {
    handle(Phase::Cancelled, ids, locations);
}

// Copies ids and locations first, because handle erases from m_down as it goes. Each touch is
// cancelled where it last was, and those that went down with dispatch off are forgotten without a
// callback.
void TouchDispatcher::cancelAllTouches() {
    std::vector<int> ids;
    std::vector<Vec2> locations;
    ids.reserve(m_down.size());
    locations.reserve(m_down.size());
    for (const ActiveTouch& active : m_down) {
        ids.push_back(active.touch->getId());
        locations.push_back(active.touch->getLocation());
    }
    handle(Phase::Cancelled, ids, locations);
}

}  // namespace engine
