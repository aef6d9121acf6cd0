/*
 * Keeps one list of observers and calls those whose name and sender fit a post. Posting walks the
 * list under a guard, so callbacks may add or remove observers, or post again, while it runs.
 * Removal outside a post leaves marked slots, which later add and remove calls compact once they
 * are crowded.
 */
#include "engine/base/NotificationCenter.h"

#include "engine/base/Log.h"

namespace engine {

NotificationCenter* NotificationCenter::getInstance() {
    // Never destroyed: nodes dying during static destruction still remove themselves.
    static NotificationCenter* center = new NotificationCenter();
    return center;
}

void NotificationCenter::addObserver(Object* target, NotificationSelector selector,
                                     const std::string& name, Object* sender) {
    if (!target || !selector) {
        ENGINE_MISUSE("NotificationCenter::addObserver: null target or selector for \"%s\"",
                      name.c_str());
        return;
    }
    // The sender is not compared, so repeating a target and name with another sender keeps the
    // first registration.
    if (m_observers.find([&](const Observer& o) { return o.target == target && o.name == name; }))
        return;
    m_observers.add(Observer{target, selector, name, sender});
    m_observers.sweepIfCrowded();
}

void NotificationCenter::removeObserver(Object* target, const std::string& name) {
    m_observers.removeIf([&](const Observer& o) { return o.target == target && o.name == name; });
    m_observers.sweepIfCrowded();
}

int NotificationCenter::removeAllObservers(Object* target) {
    const std::size_t count =
        m_observers.removeIf([&](const Observer& o) { return o.target == target; });
    m_observers.sweepIfCrowded();
    return static_cast<int>(count);
}

void NotificationCenter::postNotification(const std::string& name, Object* object) {
    GuardedList<Observer>::Walk walk(m_observers);
    for (std::size_t i = 0; i < m_observers.size(); ++i) {
        if (m_observers.isRemoved(i)) continue;
        const Observer& o = m_observers[i];
        // An observer with sender A hears posts of A and of null, but not of B.
        if (o.name != name || (o.sender && object && o.sender != object)) continue;
        (o.target->*(o.selector))(object);
    }
}

std::size_t NotificationCenter::observerCount() const { return m_observers.liveCount(); }

}  // namespace engine
