#include "engine/base/NotificationCenter.h"

#include <algorithm>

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
        ENGINE_LOG_ERROR("NotificationCenter::addObserver: null target or selector for \"%s\"",
                         name.c_str());
        return;
    }
    for (const auto& o : m_observers) {
        if (!o->removed && o->target == target && o->name == name) return;
    }
    m_observers.push_back(std::make_shared<Observer>(Observer{target, selector, name, sender}));
}

void NotificationCenter::removeObserver(Object* target, const std::string& name) {
    for (auto& o : m_observers) {
        if (o->target == target && o->name == name) o->removed = true;
    }
    compact();
}

int NotificationCenter::removeAllObservers(Object* target) {
    int count = 0;
    for (auto& o : m_observers) {
        if (!o->removed && o->target == target) {
            o->removed = true;
            ++count;
        }
    }
    if (count) compact();
    return count;
}

void NotificationCenter::compact() {
    // While a post walks its snapshot, flagged entries are enough; they go afterwards.
    if (m_postDepth > 0) return;
    m_observers.erase(std::remove_if(m_observers.begin(), m_observers.end(),
                                     [](const auto& o) { return o->removed; }),
                      m_observers.end());
}

void NotificationCenter::postNotification(const std::string& name, Object* object) {
    std::vector<std::shared_ptr<Observer>> snapshot;
    for (const auto& o : m_observers) {
        if (!o->removed && o->name == name) snapshot.push_back(o);
    }
    ++m_postDepth;
    for (const auto& o : snapshot) {
        if (o->removed) continue;
        if (o->sender && object && o->sender != object) continue;
        (o->target->*(o->selector))(object);
    }
    --m_postDepth;
    compact();
}

std::size_t NotificationCenter::observerCount() const {
    return static_cast<std::size_t>(std::count_if(m_observers.begin(), m_observers.end(),
                                                  [](const auto& o) { return !o->removed; }));
}

}  // namespace engine
