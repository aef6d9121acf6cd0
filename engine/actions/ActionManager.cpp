#include "engine/actions/ActionManager.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

namespace engine {

struct ActionManager::Impl {
    struct Slot {
        Ref<Action> action;  // null once removed (the reference went to the graveyard)
        std::uint64_t bornInUpdate;
    };

    struct Entry {
        Ref<Node> target;  // null once dead
        Node* key;
        std::vector<Slot> actions;
        std::size_t liveActions = 0;
        bool paused;
        bool dead = false;
    };

    // Removal stops the action at once but only moves the references into the graveyard;
    // they are dropped when no walk is under way, and the vectors are compacted after the
    // walk. So a callback may remove anything (its own action, its target) while update()
    // still holds raw pointers.
    std::vector<std::unique_ptr<Entry>> entries;
    std::unordered_map<const Node*, Entry*> byTarget;
    std::unordered_set<const Action*> running;
    std::vector<Ref<Object>> graveyard;
    std::uint64_t updateSerial = 0;
    std::size_t tombstones = 0;
    int walking = 0;

    Entry* find(const Node* target) const {
        auto it = byTarget.find(target);
        return it == byTarget.end() ? nullptr : it->second;
    }

    void removeSlot(Entry* entry, Slot& slot) {
        if (!slot.action) return;
        Action* action = slot.action.get();
        running.erase(action);
        graveyard.push_back(std::move(slot.action));
        slot.action = nullptr;
        --entry->liveActions;
        ++tombstones;
        action->stop();
        if (entry->liveActions == 0) killEntry(entry);
    }

    void killEntry(Entry* entry) {
        if (entry->dead) return;
        entry->dead = true;
        byTarget.erase(entry->key);
        graveyard.push_back(std::move(entry->target));
        entry->target = nullptr;
        ++tombstones;
    }

    void removeAllFrom(Entry* entry) {
        // By index: stopping an action may run code that adds to this very entry.
        for (std::size_t i = 0; i < entry->actions.size() && !entry->dead; ++i)
            removeSlot(entry, entry->actions[i]);
    }

    // Drops the references of removed actions and targets; destructors may call back into
    // the manager, so the state is consistent before anything is released.
    void settle() {
        if (walking) return;
        if (tombstones > 64 && tombstones > running.size()) compact();
        while (!graveyard.empty()) {
            std::vector<Ref<Object>> dying;
            dying.swap(graveyard);
        }
    }

    void compact() {
        tombstones = 0;
        for (auto& entry : entries) {
            auto& actions = entry->actions;
            actions.erase(std::remove_if(actions.begin(), actions.end(),
                                         [](const Slot& slot) { return !slot.action; }),
                          actions.end());
        }
        entries.erase(std::remove_if(entries.begin(), entries.end(),
                                     [](const std::unique_ptr<Entry>& e) { return e->dead; }),
                      entries.end());
    }
};

ActionManager::ActionManager() : m_impl(std::make_unique<Impl>()) {}

ActionManager::~ActionManager() { removeAllActions(); }

void ActionManager::update(float dt) {
    Impl& impl = *m_impl;
    ++impl.updateSerial;
    ++impl.walking;
    // Indices, not iterators: callbacks may append targets and actions. What is appended
    // during the walk carries this update's serial and first steps in the next update.
    for (std::size_t i = 0; i < impl.entries.size(); ++i) {
        Impl::Entry* entry = impl.entries[i].get();
        for (std::size_t j = 0; j < entry->actions.size(); ++j) {
            if (entry->dead || entry->paused) break;
            Impl::Slot& slot = entry->actions[j];
            if (!slot.action || slot.bornInUpdate == impl.updateSerial) continue;
            Action* action = slot.action.get();
            action->step(dt);
            // The step may have grown the vector: look the slot up again.
            Impl::Slot& after = entry->actions[j];
            if (after.action.get() == action && action->isDone()) impl.removeSlot(entry, after);
        }
    }
    --impl.walking;
    if (!impl.walking && impl.tombstones) impl.compact();
    impl.settle();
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
    Impl::Entry* entry = impl.find(target);
    if (!entry) {
        auto created = std::make_unique<Impl::Entry>();
        created->target = target;
        created->key = target;
        created->paused = paused;
        entry = created.get();
        impl.entries.push_back(std::move(created));
        impl.byTarget[target] = entry;
    }
    impl.running.insert(action);
    // update() bumps the serial before its walk: an action added during a walk waits for the
    // next one.
    entry->actions.push_back({Ref<Action>(action), impl.updateSerial});
    ++entry->liveActions;
    action->startWithTarget(target);
}

void ActionManager::removeAction(Action* action) {
    Impl& impl = *m_impl;
    if (!action || !impl.running.count(action)) return;
    Impl::Entry* entry = impl.find(action->getOriginalTarget());
    if (entry) {
        for (auto& slot : entry->actions) {
            if (slot.action.get() == action) {
                impl.removeSlot(entry, slot);
                break;
            }
        }
    }
    impl.settle();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Impl& impl = *m_impl;
    Impl::Entry* entry = impl.find(target);
    if (!entry) return;
    for (auto& slot : entry->actions) {
        if (slot.action && slot.action->getTag() == tag) {
            impl.removeSlot(entry, slot);
            break;
        }
    }
    impl.settle();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Impl& impl = *m_impl;
    if (Impl::Entry* entry = impl.find(target)) impl.removeAllFrom(entry);
    impl.settle();
}

void ActionManager::removeAllActions() {
    Impl& impl = *m_impl;
    for (std::size_t i = 0; i < impl.entries.size(); ++i) {
        Impl::Entry* entry = impl.entries[i].get();
        if (!entry->dead) impl.removeAllFrom(entry);
    }
    impl.settle();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    const Impl::Entry* entry = m_impl->find(target);
    if (!entry) return nullptr;
    for (const auto& slot : entry->actions)
        if (slot.action && slot.action->getTag() == tag) return slot.action.get();
    return nullptr;
}

std::size_t ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
    const Impl::Entry* entry = m_impl->find(target);
    return entry ? entry->liveActions : 0;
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
