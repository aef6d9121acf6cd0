#include "engine/scheduler/Scheduler.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/base/GuardedList.h"

namespace engine {

namespace {

// Frame times arrive as floats (1/60 is not exact); comparing with this slack keeps an
// interval that is a whole number of frames firing on the same frame every period.
constexpr double kTimeEpsilon = 1e-5;

}  // namespace

struct Scheduler::Impl {
    struct Timer {
        SelectorFunction selector;
        double interval;
        double phase = 0;          // time towards the next call; the interval is subtracted
        double sinceLastCall = 0;  // what the callback receives
        double delay;
        bool waitingForDelay;
        unsigned int repeat;
        unsigned int timesExecuted = 0;
    };

    struct TargetEntry;

    struct UpdateEntry {
        Object* target;
        SelectorFunction update;
        int priority;
        TargetEntry* owner;
    };

    // Ascending priority; equal priorities keep their order of arrival.
    struct ByPriority {
        bool operator()(const UpdateEntry& incoming, const UpdateEntry& existing) const {
            return incoming.priority < existing.priority;
        }
    };

    struct TargetEntry {
        explicit TargetEntry(const WalkGuard& walking) : timers(walking) {}
        Object* target = nullptr;
        bool paused = false;
        bool dead = false;  // left the scheduler; the next sweep drops it
        // By value: a frame reads each timer without a pointer hop. A walk never moves them
        // (what is scheduled during it waits), so the walk may hold a timer's address.
        GuardedList<Timer> timers;
        bool hasUpdate = false;
    };

    // Walk order: entries by order of first scheduling, updates by priority then arrival.
    // Every list shares one walk guard, so whatever a callback schedules waits for the next
    // update, and whatever it unschedules (its own target included) is only marked until
    // the walk ends.
    WalkGuard walking;
    GuardedList<std::unique_ptr<TargetEntry>> entries{walking};
    std::unordered_map<const Object*, TargetEntry*> byTarget;
    GuardedList<UpdateEntry, ByPriority> updates{walking};
    std::vector<TargetEntry*> touched;  // timer lists changed during the walk
    std::size_t deadEntries = 0;

    TargetEntry* find(const Object* target) const {
        auto it = byTarget.find(target);
        return it == byTarget.end() ? nullptr : it->second;
    }

    TargetEntry* findOrCreate(Object* target, bool paused) {
        if (TargetEntry* entry = find(target)) return entry;
        auto entry = std::make_unique<TargetEntry>(walking);
        entry->target = target;
        entry->paused = paused;
        TargetEntry* raw = entry.get();
        entries.add(std::move(entry));
        byTarget[target] = raw;
        return raw;
    }

    void touch(TargetEntry* entry) {
        if (walking.isWalking()) touched.push_back(entry);
    }

    void killEntryIfEmpty(TargetEntry* entry) {
        if (entry->timers.empty() && !entry->hasUpdate && !entry->paused) killEntry(entry);
    }

    void killEntry(TargetEntry* entry) {
        if (entry->dead) return;
        entry->timers.clear();
        touch(entry);
        if (entry->hasUpdate) removeUpdate(entry);
        entry->dead = true;
        byTarget.erase(entry->target);
        ++deadEntries;
        if (!walking.isWalking() && deadEntries > 64 && deadEntries > byTarget.size()) sweep();
    }

    void removeTimer(TargetEntry* entry, std::size_t index) {
        entry->timers.removeAt(index);
        touch(entry);
        entry->timers.sweepIfCrowded();
        killEntryIfEmpty(entry);
    }

    void removeUpdate(TargetEntry* entry) {
        entry->hasUpdate = false;
        updates.removeFirst([entry](const UpdateEntry& u) { return u.owner == entry; });
        updates.sweepIfCrowded();
    }

    // After a walk (or when the dead outnumber the live): inner lists first, since dropping
    // an entry destroys its list.
    void sweep() {
        if (walking.isWalking()) return;
        std::vector<TargetEntry*> lists;
        lists.swap(touched);
        for (TargetEntry* entry : lists) entry->timers.sweep();
        updates.sweep();
        if (deadEntries) {
            deadEntries = 0;
            entries.removeIf([](const auto& e) { return e->dead; });
        }
        entries.sweep();
    }

    // Returns false when the timer must not fire this frame.
    static bool advance(Timer& timer, double dt) {
        timer.sinceLastCall += dt;
        timer.phase += dt;
        double due = timer.waitingForDelay ? timer.delay : timer.interval;
        if (timer.phase + kTimeEpsilon < due) return false;
        timer.phase -= due;
        // Snap float noise to zero so whole-frame intervals never drift; a timer that cannot
        // keep up (interval shorter than a frame) fires once per frame and drops the backlog.
        if (std::fabs(timer.phase) < kTimeEpsilon || timer.phase + kTimeEpsilon >= timer.interval)
            timer.phase = 0;
        timer.waitingForDelay = false;
        return true;
    }
};

Scheduler::Scheduler() : m_impl(std::make_unique<Impl>()) {}

Scheduler::~Scheduler() = default;

void Scheduler::update(float frameDt) {
    Impl& impl = *m_impl;
    const double dt = static_cast<double>(frameDt) * m_timeScale;
    {
        WalkGuard::Scope walk(impl.walking);
        for (std::size_t i = 0; i < impl.updates.size(); ++i) {
            if (impl.updates.isRemoved(i)) continue;
            const Impl::UpdateEntry& update = impl.updates[i];
            if (update.owner->paused) continue;
            (update.target->*update.update)(static_cast<float>(dt));
        }
        for (std::size_t i = 0; i < impl.entries.size(); ++i) {
            if (impl.entries.isRemoved(i)) continue;
            Impl::TargetEntry* entry = impl.entries[i].get();
            for (std::size_t j = 0; j < entry->timers.size(); ++j) {
                if (entry->dead || entry->paused) break;
                if (entry->timers.isRemoved(j)) continue;
                Impl::Timer* timer = &entry->timers[j];
                if (!Impl::advance(*timer, dt)) continue;
                const float elapsed = static_cast<float>(timer->sinceLastCall);
                timer->sinceLastCall = 0;
                ++timer->timesExecuted;
                const bool last =
                    timer->repeat != kRepeatForever && timer->timesExecuted > timer->repeat;
                const SelectorFunction selector = timer->selector;
                // A one-shot is unscheduled before its call so the callback may schedule it
                // again.
                if (last) impl.removeTimer(entry, j);
                (entry->target->*selector)(elapsed);
            }
        }
    }
    impl.sweep();
}

void Scheduler::scheduleSelector(SelectorFunction selector, Object* target, float interval,
                                 unsigned int repeat, float delay, bool paused) {
    if (!selector || !target) return;
    Impl& impl = *m_impl;
    Impl::TargetEntry* entry = impl.findOrCreate(target, paused);
    if (auto* existing =
            entry->timers.find([&](const auto& timer) { return timer.selector == selector; })) {
        existing->interval = std::max(0.0f, interval);
        return;
    }
    Impl::Timer timer;
    timer.selector = selector;
    timer.interval = std::max(0.0f, interval);
    timer.delay = std::max(0.0f, delay);
    timer.waitingForDelay = delay > 0;
    timer.repeat = repeat;
    entry->timers.add(timer);
    impl.touch(entry);
}

void Scheduler::unscheduleSelector(SelectorFunction selector, Object* target) {
    Impl& impl = *m_impl;
    Impl::TargetEntry* entry = impl.find(target);
    if (!entry) return;
    for (std::size_t j = 0; j < entry->timers.size(); ++j) {
        if (!entry->timers.isRemoved(j) && entry->timers[j].selector == selector) {
            impl.removeTimer(entry, j);
            return;
        }
    }
    // Scheduled during this walk: still waiting to be placed.
    if (entry->timers.removeFirst([&](const auto& timer) { return timer.selector == selector; }))
        impl.killEntryIfEmpty(entry);
}

void Scheduler::scheduleUpdateForTarget(Object* target, SelectorFunction update, int priority,
                                        bool paused) {
    if (!target || !update) return;
    Impl& impl = *m_impl;
    Impl::TargetEntry* entry = impl.findOrCreate(target, paused);
    if (entry->hasUpdate) {
        const auto* current =
            impl.updates.find([entry](const Impl::UpdateEntry& u) { return u.owner == entry; });
        if (current && current->priority == priority && current->update == update) return;
        unscheduleUpdateForTarget(target);
        entry = impl.findOrCreate(target, paused);
    }
    entry->hasUpdate = true;
    impl.updates.add(Impl::UpdateEntry{target, update, priority, entry});
}

void Scheduler::unscheduleUpdateForTarget(Object* target) {
    Impl& impl = *m_impl;
    Impl::TargetEntry* entry = impl.find(target);
    if (!entry || !entry->hasUpdate) return;
    impl.removeUpdate(entry);
    impl.killEntryIfEmpty(entry);
}

void Scheduler::unscheduleAllForTarget(Object* target) {
    if (Impl::TargetEntry* entry = m_impl->find(target)) m_impl->killEntry(entry);
}

void Scheduler::unscheduleAll() {
    Impl& impl = *m_impl;
    std::vector<Impl::TargetEntry*> all;
    all.reserve(impl.byTarget.size());
    for (const auto& found : impl.byTarget) all.push_back(found.second);
    for (Impl::TargetEntry* entry : all) impl.killEntry(entry);
    impl.sweep();
}

bool Scheduler::isScheduled(SelectorFunction selector, Object* target) const {
    const Impl::TargetEntry* entry = m_impl->find(target);
    return entry &&
           entry->timers.find([&](const auto& timer) { return timer.selector == selector; });
}

bool Scheduler::isUpdateScheduled(const Object* target) const {
    const Impl::TargetEntry* entry = m_impl->find(target);
    return entry && entry->hasUpdate;
}

void Scheduler::pauseTarget(Object* target) {
    if (!target) return;
    m_impl->findOrCreate(target, true)->paused = true;
}

void Scheduler::resumeTarget(Object* target) {
    Impl::TargetEntry* entry = m_impl->find(target);
    if (!entry) return;
    entry->paused = false;
    m_impl->killEntryIfEmpty(entry);
}

bool Scheduler::isTargetPaused(Object* target) const {
    const Impl::TargetEntry* entry = m_impl->find(target);
    return entry && entry->paused;
}

}  // namespace engine
