#include "engine/actions/ActionManager.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/GuardedList.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

namespace engine {

struct ActionManager::Impl {
    struct Entry {
        explicit Entry(const WalkGuard& walking) : actions(walking) {}
        Ref<Node> target;  // null once dead outside a walk
        Node* key = nullptr;
        GuardedList<Ref<Action>> actions;
        bool paused = false;
        bool dead = false;  // has no actions left; the next sweep drops it
    };

    // Every list shares one walk guard: removal stops the action at once, but its reference
    // (and a dead target's) lives until the walk ends, and what is added during the walk
    // first steps in the next update. So a callback may remove anything (its own action,
    // its target) while update() still holds raw pointers.
    WalkGuard walking;
    GuardedList<std::unique_ptr<Entry>> entries{walking};
    std::unordered_map<const Node*, Entry*> byTarget;
    std::unordered_set<const Action*> running;
    std::vector<Entry*> touched;  // action lists changed during the walk
    std::size_t deadEntries = 0;

    Entry* find(const Node* target) const {
        auto it = byTarget.find(target);
        return it == byTarget.end() ? nullptr : it->second;
    }

    void touch(Entry* entry) {
        if (walking.isWalking()) touched.push_back(entry);
    }

    void removeAt(Entry* entry, std::size_t index) {
        Ref<Action> action = entry->actions[index];
        running.erase(action.get());
        entry->actions.removeAt(index);
        touch(entry);
        action->stop();
        if (entry->actions.empty()) killEntry(entry);
        entry->actions.sweepIfCrowded();
    }

    void killEntry(Entry* entry) {
        if (entry->dead) return;
        entry->dead = true;
        byTarget.erase(entry->key);
        ++deadEntries;
        // Released last: the target's destructor may call back into the manager.
        Ref<Node> target;
        if (!walking.isWalking()) target = std::move(entry->target);
        // The entry itself stays until a sweep: callers still hold it (sweepIfCrowded).
    }

    // Drops dead entries once they outnumber the live ones; only where no caller holds one.
    void sweepIfCrowded() {
        if (!walking.isWalking() && deadEntries > 64 && deadEntries > byTarget.size()) sweep();
    }

    void removeAllFrom(Entry* entry) {
        // By index: stopping an action may run code that adds to this very entry.
        for (std::size_t i = 0; i < entry->actions.size() && !entry->dead; ++i)
            if (!entry->actions.isRemoved(i)) removeAt(entry, i);
    }

    // After a walk (or when the dead outnumber the live): inner lists first, since dropping
    // an entry destroys its list.
    void sweep() {
        if (walking.isWalking()) return;
        std::vector<Entry*> lists;
        lists.swap(touched);
        for (Entry* entry : lists) entry->actions.sweep();
        if (deadEntries) {
            deadEntries = 0;
            entries.removeIf([](const auto& e) { return e->dead; });
        }
        entries.sweep();
    }
};

ActionManager::ActionManager() : m_impl(std::make_unique<Impl>()) {}

ActionManager::~ActionManager() { removeAllActions(); }

void ActionManager::update(float dt) {
    Impl& impl = *m_impl;
    {
        WalkGuard::Scope walk(impl.walking);
        for (std::size_t i = 0; i < impl.entries.size(); ++i) {
            if (impl.entries.isRemoved(i)) continue;
            Impl::Entry* entry = impl.entries[i].get();
            for (std::size_t j = 0; j < entry->actions.size(); ++j) {
                if (entry->dead || entry->paused) break;
                if (entry->actions.isRemoved(j)) continue;
                Action* action = entry->actions[j].get();
                action->step(dt);
                if (!entry->actions.isRemoved(j) && action->isDone()) impl.removeAt(entry, j);
            }
        }
    }
    impl.sweep();
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        ENGINE_ASSERT(action && target, "action and target must not be null");
        return;
    }
    Impl& impl = *m_impl;
    if (impl.running.count(action)) {
        ENGINE_ASSERT(false, "action is already running");
        return;
    }
    impl.sweepIfCrowded();
    Impl::Entry* entry = impl.find(target);
    if (!entry) {
        auto created = std::make_unique<Impl::Entry>(impl.walking);
        created->target = target;
        created->key = target;
        created->paused = paused;
        entry = created.get();
        impl.entries.add(std::move(created));
        impl.byTarget[target] = entry;
    }
    impl.running.insert(action);
    entry->actions.add(Ref<Action>(action));
    impl.touch(entry);
    action->startWithTarget(target);
}

void ActionManager::removeAction(Action* action) {
    Impl& impl = *m_impl;
    if (!action || !impl.running.count(action)) return;
    Impl::Entry* entry = impl.find(action->getOriginalTarget());
    if (!entry) return;
    for (std::size_t i = 0; i < entry->actions.size(); ++i) {
        if (!entry->actions.isRemoved(i) && entry->actions[i].get() == action) {
            impl.removeAt(entry, i);
            return;
        }
    }
    // Added during this walk: still waiting to be placed.
    impl.running.erase(action);
    Ref<Action> held(action);
    entry->actions.removeFirst([action](const Ref<Action>& a) { return a.get() == action; });
    action->stop();
    if (entry->actions.empty()) impl.killEntry(entry);
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Impl& impl = *m_impl;
    Impl::Entry* entry = impl.find(target);
    if (!entry) return;
    for (std::size_t i = 0; i < entry->actions.size(); ++i) {
        if (!entry->actions.isRemoved(i) && entry->actions[i]->getTag() == tag) {
            impl.removeAt(entry, i);
            return;
        }
    }
    if (Ref<Action>* pending =
            entry->actions.find([tag](const Ref<Action>& a) { return a->getTag() == tag; }))
        removeAction(pending->get());
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Impl& impl = *m_impl;
    Impl::Entry* entry = impl.find(target);
    if (!entry) return;
    impl.removeAllFrom(entry);
    // Added during this walk and still waiting.
    while (!entry->dead) {
        Ref<Action>* pending = entry->actions.find([](const Ref<Action>&) { return true; });
        if (!pending) break;
        removeAction(pending->get());
    }
}

void ActionManager::removeAllActions() {
    Impl& impl = *m_impl;
    std::vector<Node*> targets;
    targets.reserve(impl.byTarget.size());
    for (const auto& found : impl.byTarget) targets.push_back(found.second->key);
    for (Node* target : targets) removeAllActionsFromTarget(target);
    impl.sweep();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    Impl::Entry* entry = m_impl->find(target);
    if (!entry) return nullptr;
    Ref<Action>* found =
        entry->actions.find([tag](const Ref<Action>& a) { return a->getTag() == tag; });
    return found ? found->get() : nullptr;
}

std::size_t ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
    const Impl::Entry* entry = m_impl->find(target);
    return entry ? entry->actions.liveCount() : 0;
}

std::size_t ActionManager::numberOfRunningActions() const { return m_impl->running.size(); }

void ActionManager::pauseTarget(Node* target) {
    if (Impl::Entry* entry = m_impl->find(target)) entry->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Impl::Entry* entry = m_impl->find(target)) entry->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
    const Impl::Entry* entry = m_impl->find(target);
    return entry && entry->paused;
}

}  // namespace engine
