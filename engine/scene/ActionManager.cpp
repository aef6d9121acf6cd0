#include "engine/scene/ActionManager.h"

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/scene/Action.h"
#include "engine/scene/Node.h"

namespace engine {

// The targets' entries lie in one array, in the order the targets first got an action, with
// a target's first action inline: a frame walks them front to back without chasing a pointer
// per target. The array only grows or compacts, and entries are reached by index, so a
// callback that adds a target (growing the array) leaves the walk's place valid.
//
// During a walk, a removed action is stopped at once but only marked, and its reference (and
// a dead target's) lives until the walk ends; an action added during the walk carries the
// walk's stamp and first steps in the next update. So a callback may remove anything (its own
// action, its target) while update() still holds raw pointers.
struct ActionManager::Impl {
    struct Slot {
        Ref<Action> action;
        std::uint32_t addedInWalk = 0;  // stamp of the walk it was added in; 0 outside one
        bool removed = false;
    };

    struct Entry {
        Node* key = nullptr;
        Ref<Node> target;         // null once dead outside a walk
        std::uint32_t slots = 0;  // used slots, marked ones included: head, then tail
        std::uint32_t live = 0;
        bool paused = false;
        bool dead = false;     // has no actions left; the next sweep drops it
        bool touched = false;  // has marked slots to drop after the walk
        Slot head;
        std::vector<Slot> tail;

        Slot& slot(std::size_t i) { return i == 0 ? head : tail[i - 1]; }
        const Slot& slot(std::size_t i) const { return i == 0 ? head : tail[i - 1]; }
    };

    std::vector<Entry> entries;
    std::unordered_map<const Node*, std::size_t> byTarget;
    std::unordered_set<const Action*> running;
    std::vector<std::size_t> touched;  // entries with marked slots
    std::size_t deadEntries = 0;
    int walkDepth = 0;
    // Calls in progress that hold an entry's index across code that may call back in: while
    // any is on, the array is not compacted.
    int holding = 0;
    std::uint32_t walkStamp = 0;

    struct Hold {
        explicit Hold(Impl& impl) : m_impl(impl) { ++m_impl.holding; }
        ~Hold() { --m_impl.holding; }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
        Impl& m_impl;
    };

    bool isWalking() const { return walkDepth > 0; }

    // Index of the live entry of `target`, or npos.
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);
    std::size_t find(const Node* target) const {
        auto it = byTarget.find(target);
        return it == byTarget.end() ? npos : it->second;
    }
    const Entry* entryOf(const Node* target) const {
        const std::size_t at = find(target);
        return at == npos ? nullptr : &entries[at];
    }

    // The first live slot of entry `at` that `match` accepts, or npos.
    template <typename Match>
    std::size_t findSlot(std::size_t at, Match match) const {
        const Entry& entry = entries[at];
        for (std::size_t i = 0; i < entry.slots; ++i) {
            const Slot& slot = entry.slot(i);
            if (!slot.removed && match(slot.action.get())) return i;
        }
        return npos;
    }

    void append(Entry& entry, Action* action) {
        Slot slot;
        slot.action = action;
        slot.addedInWalk = isWalking() ? walkStamp : 0;
        if (entry.slots == 0)
            entry.head = std::move(slot);
        else
            entry.tail.push_back(std::move(slot));
        ++entry.slots;
        ++entry.live;
    }

    // Takes slot `i` out of an entry outside a walk; the value goes to the caller, who lets
    // it go last.
    static Ref<Action> takeSlot(Entry& entry, std::size_t i) {
        Ref<Action> gone = std::move(entry.slot(i).action);
        if (i == 0) {
            if (!entry.tail.empty()) {
                entry.head = std::move(entry.tail.front());
                entry.tail.erase(entry.tail.begin());
            } else {
                entry.head = Slot();
            }
        } else {
            entry.tail.erase(entry.tail.begin() + static_cast<std::ptrdiff_t>(i - 1));
        }
        --entry.slots;
        return gone;
    }

    void removeAt(std::size_t at, std::size_t i) {
        Hold hold(*this);
        Ref<Action> action;
        {
            Entry& entry = entries[at];
            Slot& slot = entry.slot(i);
            running.erase(slot.action.get());
            --entry.live;
            if (isWalking()) {
                slot.removed = true;
                action = slot.action;
                if (!entry.touched) {
                    entry.touched = true;
                    touched.push_back(at);
                }
            } else {
                action = takeSlot(entry, i);
            }
        }
        action->stop();
        if (entries[at].live == 0) killEntry(at);
    }

    void killEntry(std::size_t at) {
        Entry& entry = entries[at];
        if (entry.dead) return;
        entry.dead = true;
        byTarget.erase(entry.key);
        ++deadEntries;
        // Released last: the target's destructor may call back into the manager.
        Ref<Node> target;
        if (!isWalking()) target = std::move(entry.target);
        // The entry itself stays until a sweep: callers may still hold its index.
    }

    void removeAllFrom(std::size_t at) {
        Hold hold(*this);
        // One at a time from the front: stopping an action may run code that adds to this very
        // entry, and what it adds goes too.
        while (!entries[at].dead) {
            const std::size_t i = findSlot(at, [](const Action*) { return true; });
            if (i == npos) break;
            removeAt(at, i);
        }
    }

    // Steps slots 1 .. slots - 1 of entry `at` in a walk; stops when a step kills or pauses
    // the target.
    void stepTail(std::size_t at, std::size_t slots, std::uint32_t stamp, float dt) {
        for (std::size_t i = 1; i < slots; ++i) {
            Entry& entry = entries[at];
            if (entry.dead || entry.paused) return;
            const Slot& slot = entry.tail[i - 1];
            if (slot.removed || slot.addedInWalk == stamp) continue;
            if (slot.action->stepDone(dt) && !entries[at].tail[i - 1].removed) removeAt(at, i);
        }
    }

    // Drops dead entries once they outnumber the live ones; only where no caller holds one.
    void sweepIfCrowded() {
        if (deadEntries > 64 && deadEntries > byTarget.size()) sweep();
    }

    // After a walk (or when the dead outnumber the live): marked slots go, then dead entries,
    // and what they held is let go once the array is consistent again.
    void sweep() {
        if (isWalking() || holding) return;
        // Declared in this order so the actions go before the targets, as they did in use.
        std::vector<Ref<Node>> targets;
        std::vector<Ref<Action>> actions;
        std::vector<std::size_t> lists;
        lists.swap(touched);
        for (std::size_t at : lists) {
            Entry& entry = entries[at];
            entry.touched = false;
            std::size_t kept = 0;
            for (std::size_t i = 0; i < entry.slots; ++i) {
                Slot& slot = entry.slot(i);
                if (slot.removed) {
                    actions.push_back(std::move(slot.action));
                    continue;
                }
                if (kept != i) entry.slot(kept) = std::move(slot);
                ++kept;
            }
            if (kept == 0) entry.head = Slot();
            entry.tail.resize(kept > 0 ? kept - 1 : 0);
            entry.slots = static_cast<std::uint32_t>(kept);
        }
        if (deadEntries) {
            deadEntries = 0;
            std::size_t kept = 0;
            for (std::size_t at = 0; at < entries.size(); ++at) {
                Entry& entry = entries[at];
                if (entry.dead) {
                    targets.push_back(std::move(entry.target));
                    for (std::size_t i = 0; i < entry.slots; ++i)
                        actions.push_back(std::move(entry.slot(i).action));
                    continue;
                }
                if (kept != at) {
                    entries[kept] = std::move(entry);
                    byTarget[entries[kept].key] = kept;
                }
                ++kept;
            }
            entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(kept), entries.end());
        }
        // `actions` and `targets` go here, after the manager is consistent.
    }
};

ActionManager::ActionManager() : m_impl(std::make_unique<Impl>()) {}

ActionManager::~ActionManager() { removeAllActions(); }

void ActionManager::update(float dt) {
    Impl& impl = *m_impl;
    if (impl.walkDepth++ == 0 && ++impl.walkStamp == 0) impl.walkStamp = 1;
    const std::uint32_t stamp = impl.walkStamp;
    // Entries added during the walk lie beyond this count and wait for the next update.
    const std::size_t count = impl.entries.size();
    for (std::size_t at = 0; at < count; ++at) {
        // Looked up afresh after each step: a callback may have grown either array.
        Impl::Entry& entry = impl.entries[at];
        if (entry.dead || entry.paused || entry.slots == 0) continue;
        const std::size_t slots = entry.slots;
        // The first action inline: most targets have one.
        const Impl::Slot& head = entry.head;
        if (!head.removed && head.addedInWalk != stamp && head.action->stepDone(dt) &&
            !impl.entries[at].head.removed)
            impl.removeAt(at, 0);
        if (slots > 1) impl.stepTail(at, slots, stamp, dt);
    }
    --impl.walkDepth;
    impl.sweep();
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        ENGINE_MISUSE("ActionManager::addAction: action and target must not be null");
        return;
    }
    Impl& impl = *m_impl;
    if (impl.running.count(action)) {
        ENGINE_MISUSE("ActionManager::addAction: the action is already running");
        return;
    }
    impl.sweepIfCrowded();
    std::size_t at = impl.find(target);
    if (at == Impl::npos) {
        at = impl.entries.size();
        impl.entries.emplace_back();
        Impl::Entry& created = impl.entries.back();
        created.target = target;
        created.key = target;
        created.paused = paused;
        impl.byTarget[target] = at;
    }
    impl.running.insert(action);
    impl.append(impl.entries[at], action);
    action->startWithTarget(target);
}

void ActionManager::removeAction(Action* action) {
    Impl& impl = *m_impl;
    if (!action || !impl.running.count(action)) return;
    const std::size_t at = impl.find(action->getOriginalTarget());
    if (at == Impl::npos) return;
    const std::size_t i = impl.findSlot(at, [action](const Action* a) { return a == action; });
    if (i != Impl::npos) impl.removeAt(at, i);
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Impl& impl = *m_impl;
    const std::size_t at = impl.find(target);
    if (at == Impl::npos) return;
    const std::size_t i = impl.findSlot(at, [tag](const Action* a) { return a->getTag() == tag; });
    if (i != Impl::npos) impl.removeAt(at, i);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Impl& impl = *m_impl;
    const std::size_t at = impl.find(target);
    if (at != Impl::npos) impl.removeAllFrom(at);
}

void ActionManager::removeAllActions() {
    Impl& impl = *m_impl;
    std::vector<Node*> targets;
    targets.reserve(impl.byTarget.size());
    for (const Impl::Entry& entry : impl.entries)
        if (!entry.dead) targets.push_back(entry.key);
    for (Node* target : targets) removeAllActionsFromTarget(target);
    impl.sweep();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    const Impl& impl = *m_impl;
    const std::size_t at = impl.find(target);
    if (at == Impl::npos) return nullptr;
    const std::size_t i = impl.findSlot(at, [tag](const Action* a) { return a->getTag() == tag; });
    return i == Impl::npos ? nullptr : impl.entries[at].slot(i).action.get();
}

std::size_t ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
    const Impl::Entry* entry = m_impl->entryOf(target);
    return entry ? entry->live : 0;
}

std::size_t ActionManager::numberOfRunningActions() const { return m_impl->running.size(); }

void ActionManager::pauseTarget(Node* target) {
    const std::size_t at = m_impl->find(target);
    if (at != Impl::npos) m_impl->entries[at].paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    const std::size_t at = m_impl->find(target);
    if (at != Impl::npos) m_impl->entries[at].paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
    const Impl::Entry* entry = m_impl->entryOf(target);
    return entry && entry->paused;
}

}  // namespace engine
