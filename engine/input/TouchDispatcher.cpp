/*
 * Turns finger events, given as ids and points, into Touch objects and delivers them to registered
 * delegates: targeted ones first, then standard ones with the touches nobody swallowed. An event
 * enters through a touches method, handle updates the record of fingers that are down, and
 * dispatch walks the delegates. Callbacks may register, remove or feed in events, so
 * m_dispatchDepth counts the walks in progress. While it is above zero, removals only set a flag
 * and additions wait in pending lists; flushPending applies both when the outermost walk ends.
 */
#include "engine/input/TouchDispatcher.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace engine {

struct TouchDispatcher::TargetedEntry {
    Ref<TargetedTouchHandler> handler;
    Ref<Object> retained;  // the delegate, when it is an engine object
    // Registration number, which breaks ties between equal priorities.
    unsigned long order = 0;
    bool removed = false;
};

struct TouchDispatcher::StandardEntry {
    // A plain pointer: a delegate that is not an engine object is not kept alive by its entry, so
    // it must be removed before it is destroyed.
    StandardTouchDelegate* delegate = nullptr;
    int priority = 0;
    Ref<Object> retained;
    unsigned long order = 0;
    bool removed = false;
};

TouchDispatcher::TouchDispatcher() = default;

// Defined here because destroying the entry pointers needs the complete entry types above.
TouchDispatcher::~TouchDispatcher() = default;

void TouchDispatcher::addTargetedDelegate(TargetedTouchDelegate* delegate, int priority,
                                          bool swallowsTouches) {
    if (!delegate) {
        ENGINE_LOG_ERROR("TouchDispatcher::addTargetedDelegate: delegate is null");
        return;
    }
    // An entry flagged as removed does not count, so a delegate removed during a dispatch can
    // register again before that dispatch ends.
    if (isRegistered(delegate)) {
        ENGINE_LOG_DEBUG("TouchDispatcher: targeted delegate registered twice, ignored");
        return;
    }
    auto entry = std::make_unique<TargetedEntry>();
    entry->handler = TargetedTouchHandler::create(delegate, priority, swallowsTouches);
    // The cast gives null for a delegate that is not an Object, and then nothing is retained.
    entry->retained = dynamic_cast<Object*>(delegate);
    entry->order = m_nextOrder++;
    // Inserting now would shift the entries under the indices of a running walk. The new delegate
    // therefore does not receive the event being dispatched.
    if (m_dispatchDepth > 0)
        m_pendingTargeted.push_back(std::move(entry));
    else
        insertTargeted(std::move(entry));
}

void TouchDispatcher::addStandardDelegate(StandardTouchDelegate* delegate, int priority) {
    if (!delegate) {
        ENGINE_LOG_ERROR("TouchDispatcher::addStandardDelegate: delegate is null");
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
    entry->order = m_nextOrder++;
    if (m_dispatchDepth > 0)
        m_pendingStandard.push_back(std::move(entry));
    else
        insertStandard(std::move(entry));
}

// Ascending priority; among equal priorities the newest registration first.
void TouchDispatcher::insertTargeted(std::unique_ptr<TargetedEntry> entry) {
    int priority = entry->handler->getPriority();
    // Finds the first entry that must come after the new one. With priorities -1, 0, 0 and orders
    // 0, 2, 1, a new entry of priority 0 and order 3 stops at index 1, giving orders 0, 3, 2, 1.
    auto it = std::find_if(m_targeted.begin(), m_targeted.end(), [&](const auto& e) {
        return e->handler->getPriority() > priority ||
               (e->handler->getPriority() == priority && e->order < entry->order);
    });
    m_targeted.insert(it, std::move(entry));
}

void TouchDispatcher::insertStandard(std::unique_ptr<StandardEntry> entry) {
    auto it = std::find_if(m_standard.begin(), m_standard.end(), [&](const auto& e) {
        return e->priority > entry->priority ||
               (e->priority == entry->priority && e->order < entry->order);
    });
    m_standard.insert(it, std::move(entry));
}

void TouchDispatcher::removeDelegate(TargetedTouchDelegate* delegate) {
    if (!delegate) return;
    // Pending entries are not part of any walk, so they are erased outright rather than flagged.
    m_pendingTargeted.erase(
        std::remove_if(m_pendingTargeted.begin(), m_pendingTargeted.end(),
                       [&](const auto& e) { return e->handler->getDelegate() == delegate; }),
        m_pendingTargeted.end());
    for (auto it = m_targeted.begin(); it != m_targeted.end();) {
        if ((*it)->handler->getDelegate() != delegate || (*it)->removed) {
            ++it;
        } else if (m_dispatchDepth > 0) {
            (*it)->removed = true;  // the walk skips it; the entry goes when the walk ends
            ++it;
        } else {
            // Move out first: the release may delete the delegate, which may call back in.
            std::unique_ptr<TargetedEntry> gone = std::move(*it);
            it = m_targeted.erase(it);
            gone.reset();
            // The release may have changed the list and left the iterator invalid, so the loop
            // must not go on. Nothing is missed, since registration refuses duplicates.
            return;
        }
    }
}

void TouchDispatcher::removeDelegate(StandardTouchDelegate* delegate) {
    if (!delegate) return;
    m_pendingStandard.erase(std::remove_if(m_pendingStandard.begin(), m_pendingStandard.end(),
                                           [&](const auto& e) { return e->delegate == delegate; }),
                            m_pendingStandard.end());
    for (auto it = m_standard.begin(); it != m_standard.end();) {
        if ((*it)->delegate != delegate || (*it)->removed) {
            ++it;
        } else if (m_dispatchDepth > 0) {
            (*it)->removed = true;
            ++it;
        } else {
            std::unique_ptr<StandardEntry> gone = std::move(*it);
            it = m_standard.erase(it);
            gone.reset();
            return;
        }
    }
}

void TouchDispatcher::removeAllDelegates() {
    m_pendingTargeted.clear();
    m_pendingStandard.clear();
    // Fingers that are down stay tracked; only the delegates go.
    if (m_dispatchDepth > 0) {
        for (auto& e : m_targeted) e->removed = true;
        for (auto& e : m_standard) e->removed = true;
        return;
    }
    // The entries die with these locals on return, when the member lists are already empty, so a
    // delegate that calls back from its destructor finds no half-cleared list.
    auto targeted = std::move(m_targeted);
    auto standard = std::move(m_standard);
    m_targeted.clear();
    m_standard.clear();
}

bool TouchDispatcher::isRegistered(const TargetedTouchDelegate* delegate) const {
    auto match = [&](const auto& e) {
        return !e->removed && e->handler->getDelegate() == delegate;
    };
    return std::any_of(m_targeted.begin(), m_targeted.end(), match) ||
           std::any_of(m_pendingTargeted.begin(), m_pendingTargeted.end(), match);
}

bool TouchDispatcher::isRegistered(const StandardTouchDelegate* delegate) const {
    auto match = [&](const auto& e) { return !e->removed && e->delegate == delegate; };
    return std::any_of(m_standard.begin(), m_standard.end(), match) ||
           std::any_of(m_pendingStandard.begin(), m_pendingStandard.end(), match);
}

std::size_t TouchDispatcher::targetedDelegateCount() const {
    // Pending entries are counted whole because removing one erases it instead of flagging it.
    return m_pendingTargeted.size() +
           static_cast<std::size_t>(std::count_if(m_targeted.begin(), m_targeted.end(),
                                                  [](const auto& e) { return !e->removed; }));
}

std::size_t TouchDispatcher::standardDelegateCount() const {
    return m_pendingStandard.size() +
           static_cast<std::size_t>(std::count_if(m_standard.begin(), m_standard.end(),
                                                  [](const auto& e) { return !e->removed; }));
}

void TouchDispatcher::flushPending() {
    // Collected first and destroyed at the end: releasing a delegate may run code that
    // registers or removes again.
    std::vector<std::unique_ptr<TargetedEntry>> goneTargeted;
    std::vector<std::unique_ptr<StandardEntry>> goneStandard;
    for (auto it = m_targeted.begin(); it != m_targeted.end();) {
        if ((*it)->removed) {
            goneTargeted.push_back(std::move(*it));
            it = m_targeted.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = m_standard.begin(); it != m_standard.end();) {
        if ((*it)->removed) {
            goneStandard.push_back(std::move(*it));
            it = m_standard.erase(it);
        } else {
            ++it;
        }
    }
    auto pendingTargeted = std::move(m_pendingTargeted);
    auto pendingStandard = std::move(m_pendingStandard);
    m_pendingTargeted.clear();
    m_pendingStandard.clear();
    // Pending entries go in by registration order, so of two with equal priority the later one
    // ends up in front, just as if they had been inserted directly.
    for (auto& e : pendingTargeted) insertTargeted(std::move(e));
    for (auto& e : pendingStandard) insertStandard(std::move(e));
}

// Shrinks `touches` in place as handlers swallow them; the standard delegates get what is left as
// one batch.
void TouchDispatcher::dispatch(Phase phase, std::vector<Touch*>& touches) {
    ++m_dispatchDepth;
    // Entries are only flagged, never moved, while the depth is above zero, so indices
    // stay valid however the callbacks register or remove.
    const std::size_t targetedCount = m_targeted.size();
    for (std::size_t i = 0; i < targetedCount && !touches.empty(); ++i) {
        TargetedEntry* entry = m_targeted[i].get();
        // Touches this entry swallows are dropped by compacting in place: one pass per
        // entry, never an erase per touch.
        std::size_t kept = 0;
        std::size_t next = 0;
        // The flag is tested before every touch because a callback may remove this very handler;
        // it is then not asked about the rest of the batch. `kept` never passes `next`, so
        // compaction overwrites only touches already read: swallowing B from A, B, C writes A to 0
        // and C to 1, and the resize leaves two.
        for (; next < touches.size() && !entry->removed; ++next) {
            Touch* touch = touches[next];
            TargetedTouchHandler* handler = entry->handler.get();
            TargetedTouchDelegate* delegate = handler->getDelegate();
            bool claimed = false;
            switch (phase) {
                case Phase::Began:
                    if (delegate->touchBegan(touch)) {
                        claimed = true;
                        // The claim is recorded even when the handler does not swallow, because
                        // the later phases reach only handlers holding a claim.
                        handler->addClaimedTouch(touch);
                    }
                    break;
                case Phase::Moved:
                    if ((claimed = handler->hasClaimedTouch(touch))) delegate->touchMoved(touch);
                    break;
                case Phase::Ended:
                    if ((claimed = handler->hasClaimedTouch(touch))) {
                        delegate->touchEnded(touch);
                        // Dropped after the callback so that no claim outlives its finger;
                        // `claimed` stays true, so a swallowing handler withholds the end as well.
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
            if (!(claimed && handler->isSwallowsTouches())) touches[kept++] = touch;
        }
        // A handler removed mid-walk leaves the touches it was not asked about.
        for (; next < touches.size(); ++next) touches[kept++] = touches[next];
        touches.resize(kept);
    }
    if (!touches.empty()) {
        const std::size_t standardCount = m_standard.size();
        for (std::size_t i = 0; i < standardCount; ++i) {
            StandardEntry* entry = m_standard[i].get();
            // A callback earlier in this dispatch, targeted or standard, may have removed it.
            if (entry->removed) continue;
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
    // A nested dispatch returns to an outer walk that still relies on its indices, so going from 2
    // to 1 flushes nothing.
    if (--m_dispatchDepth == 0) flushPending();
}

// Updates the tracking for the whole batch before its single dispatch, so callbacks see the new
// state. Surplus entries are ignored: three ids with two locations handle two fingers.
void TouchDispatcher::handle(Phase phase, const std::vector<int>& ids,
                             const std::vector<Vec2>& locations) {
    if (ids.size() != locations.size())
        ENGINE_LOG_ERROR("TouchDispatcher: %zu finger ids but %zu locations", ids.size(),
                         locations.size());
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
                // Dispatched at once, so holders of the old touch let go before the new one
                // begins. The call erases the map entry, so `found` must not be used afterwards.
                handle(Phase::Cancelled, {id}, {found->second->touch->getLocation()});
            }
            Ref<Touch> touch = adopt(new Touch(id, locations[i]));
            // The list keeps fingers in the order they went down, and the map holds each one's
            // position for direct removal. The flag remembers whether events were enabled at that
            // moment.
            m_touches[id] = m_down.insert(m_down.end(), ActiveTouch{touch, m_dispatchEvents});
            if (m_dispatchEvents) toDispatch.push_back(touch.get());
            hold.push_back(std::move(touch));
            continue;
        }
        if (found == m_touches.end()) {
            ENGINE_LOG_DEBUG("TouchDispatcher: finger %d is not down; event ignored", id);
            continue;
        }
        ActiveList::iterator active = found->second;
        Ref<Touch> touch = active->touch;
        // A touch that began while events were off is never delivered. One that began while they
        // were on loses its moves while they are off, but still gets its end or cancel, so claims
        // are released.
        bool deliver = active->dispatched && (m_dispatchEvents || phase != Phase::Moved);
        // Updated even when not delivered: after a withheld move from x 0 to 10, a delivered move
        // to 12 reports 10 as previous, a step of 2 and not 12.
        touch->setLocation(locations[i]);
        // Forgotten before the dispatch, so a callback can put the same finger id down again
        // without it counting as a double press. `touch` keeps the object alive.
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

void TouchDispatcher::cancelAllTouches() {
    // Copied first because handle erases from m_down as it goes. Passing the current locations
    // cancels each touch where it is.
    std::vector<int> ids;
    std::vector<Vec2> locations;
    ids.reserve(m_down.size());
    locations.reserve(m_down.size());
    for (const ActiveTouch& active : m_down) {
        ids.push_back(active.touch->getId());
        locations.push_back(active.touch->getLocation());
    }
    // Fingers still held are unknown from here on: their later moves and ends are ignored until
    // they go down again.
    handle(Phase::Cancelled, ids, locations);
}

}  // namespace engine
