#pragma once

#include <string>

#include "engine/base/GuardedList.h"
#include "engine/base/Object.h"

namespace engine {

/// A member function called with the posted object (may be nullptr).
using NotificationSelector = void (Object::*)(Object*);
#define notification_selector(method) static_cast<::engine::NotificationSelector>(&method)

/// Observers by name. Observers and senders are not retained: an observer must remove
/// itself before it dies (nodes do so in their destructor). Adding and removing from
/// inside a notification are safe: a removed observer is not called again, even later in
/// the same post, and one added during a post first hears the next post.
class NotificationCenter {
public:
    /// The process-wide centre.
    static NotificationCenter* getInstance();

    /// Calls target->selector(object) for every post of `name` whose object is `sender`
    /// or null; a null `sender` hears every post of `name`. Adding the same target and
    /// name twice has no further effect.
    void addObserver(Object* target, NotificationSelector selector, const std::string& name,
                     Object* sender = nullptr);
    void removeObserver(Object* target, const std::string& name);
    /// Removes every observation of `target`; returns how many there were.
    int removeAllObservers(Object* target);
    /// Calls the observers of `name`, in the order they were added.
    void postNotification(const std::string& name, Object* object = nullptr);
    std::size_t observerCount() const;

private:
    struct Observer {
        Object* target = nullptr;
        NotificationSelector selector = nullptr;
        std::string name;
        Object* sender = nullptr;
    };

    GuardedList<Observer> m_observers;
};

}  // namespace engine
