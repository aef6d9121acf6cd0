#include "engine/scheduler/Scheduler.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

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
        bool removed = false;
        std::uint64_t bornInUpdate;
    };

    struct TargetEntry;

    struct UpdateEntry {
        Node* target;
        int priority;
        TargetEntry* owner;
        bool removed = false;
        std::uint64_t bornInUpdate;
    };

    struct TargetEntry {
        Object* target;
        bool paused;
        bool dead = false;
        std::vector<std::unique_ptr<Timer>> timers;
        UpdateEntry* update = nullptr;
        std::size_t liveTimers = 0;
    };

    // Walk order: entries by order of first scheduling, updates by priority then arrival.
    // Removal only marks; sweep() frees marked items when no walk is under way, so a callback
    // may unschedule anything, its own target included.
    std::vector<std::unique_ptr<TargetEntry>> entries;
    std::unordered_map<const Object*, TargetEntry*> byTarget;
    std::vector<std::unique_ptr<UpdateEntry>> updates;
    std::vector<std::unique_ptr<UpdateEntry>> pendingUpdates;  // added during a walk
    std::uint64_t updateSerial = 0;
    int walking = 0;
    std::size_t garbage = 0;  // marked items not yet swept

    TargetEntry* find(const Object* target) const {
        auto it = byTarget.find(target);
        return it == byTarget.end() ? nullptr : it->second;
    }

    TargetEntry* findOrCreate(Object* target, bool paused) {
        if (TargetEntry* entry = find(target)) return entry;
        auto entry = std::make_unique<TargetEntry>();
        entry->target = target;
        entry->paused = paused;
        TargetEntry* raw = entry.get();
        entries.push_back(std::move(entry));
        byTarget[target] = raw;
        return raw;
    }

    // update() bumps the serial before its walk, so an item born in a walk carries that walk's
    // serial and waits for the next one, while one born between walks is due in the next.
    std::uint64_t birthSerial() const { return updateSerial; }

    void killEntryIfEmpty(TargetEntry* entry) {
        if (entry->liveTimers == 0 && !entry->update && !entry->paused) killEntry(entry);
    }

    void killEntry(TargetEntry* entry) {
        if (entry->dead) return;
        for (auto& timer : entry->timers) timer->removed = true;
        garbage += entry->liveTimers;
        entry->liveTimers = 0;
        if (entry->update) entry->update->removed = true;
        entry->update = nullptr;
        entry->dead = true;
        byTarget.erase(entry->target);
        ++garbage;
        sweepIfCrowded();
    }

    void removeTimer(TargetEntry* entry, Timer* timer) {
        if (timer->removed) return;
        timer->removed = true;
        --entry->liveTimers;
        ++garbage;
        killEntryIfEmpty(entry);
    }

    // Sweeping walks everything, so outside update() it waits until the garbage outweighs
    // the live targets; update() sweeps after every walk.
    void sweepIfCrowded() {
        if (garbage > 64 && garbage > byTarget.size()) sweep();
    }

    void sweep() {
        if (walking || !garbage) return;
        garbage = 0;
        auto removedUpdate = [](const std::unique_ptr<UpdateEntry>& u) { return u->removed; };
        updates.erase(std::remove_if(updates.begin(), updates.end(), removedUpdate), updates.end());
        for (auto& entry : entries) {
            auto& timers = entry->timers;
            timers.erase(std::remove_if(timers.begin(), timers.end(),
                                        [](const std::unique_ptr<Timer>& t) { return t->removed; }),
                         timers.end());
        }
        entries.erase(std::remove_if(entries.begin(), entries.end(),
                                     [](const std::unique_ptr<TargetEntry>& e) { return e->dead; }),
                      entries.end());
    }

    void insertUpdate(std::unique_ptr<UpdateEntry> update) {
        auto pos = std::upper_bound(updates.begin(), updates.end(), update->priority,
                                    [](int priority, const std::unique_ptr<UpdateEntry>& u) {
                                        return priority < u->priority;
                                    });
        updates.insert(pos, std::move(update));
    }

    void mergePendingUpdates() {
        for (auto& update : pendingUpdates) {
            if (!update->removed) insertUpdate(std::move(update));
        }
        pendingUpdates.clear();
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
    ++impl.updateSerial;
    ++impl.walking;

    // Indices, not iterators: callbacks may append. Entries appended during the walk carry
    // this update's serial and are skipped until the next one.
    for (std::size_t i = 0; i < impl.updates.size(); ++i) {
        Impl::UpdateEntry* update = impl.updates[i].get();
        if (update->removed || update->owner->paused) continue;
        if (update->bornInUpdate == impl.updateSerial) continue;
        update->target->update(static_cast<float>(dt));
    }

    for (std::size_t i = 0; i < impl.entries.size(); ++i) {
        Impl::TargetEntry* entry = impl.entries[i].get();
        for (std::size_t j = 0; j < entry->timers.size(); ++j) {
            if (entry->dead || entry->paused) break;
            Impl::Timer* timer = entry->timers[j].get();
            if (timer->removed || timer->bornInUpdate == impl.updateSerial) continue;
            if (!Impl::advance(*timer, dt)) continue;
            const float elapsed = static_cast<float>(timer->sinceLastCall);
            timer->sinceLastCall = 0;
            ++timer->timesExecuted;
            const bool last =
                timer->repeat != kRepeatForever && timer->timesExecuted > timer->repeat;
            // A one-shot is unscheduled before its call so the callback may schedule it again.
            if (last) impl.removeTimer(entry, timer);
            (entry->target->*(timer->selector))(elapsed);
        }
    }

    --impl.walking;
    if (!impl.walking) {
        impl.mergePendingUpdates();
        impl.sweep();
    }
}

void Scheduler::scheduleSelector(SelectorFunction selector, Object* target, float interval,
                                 unsigned int repeat, float delay, bool paused) {
    if (!selector || !target) return;
    Impl& impl = *m_impl;
    Impl::TargetEntry* entry = impl.findOrCreate(target, paused);
    for (auto& timer : entry->timers) {
        if (!timer->removed && timer->selector == selector) {
            timer->interval = std::max(0.0f, interval);
            return;
        }
    }
    auto timer = std::make_unique<Impl::Timer>();
    timer->selector = selector;
    timer->interval = std::max(0.0f, interval);
    timer->delay = std::max(0.0f, delay);
    timer->waitingForDelay = delay > 0;
    timer->repeat = repeat;
    timer->bornInUpdate = impl.birthSerial();
    entry->timers.push_back(std::move(timer));
    ++entry->liveTimers;
}

void Scheduler::unscheduleSelector(SelectorFunction selector, Object* target) {
    Impl& impl = *m_impl;
    Impl::TargetEntry* entry = impl.find(target);
    if (!entry) return;
    for (auto& timer : entry->timers) {
        if (!timer->removed && timer->selector == selector) {
            impl.removeTimer(entry, timer.get());
            return;
        }
    }
}

void Scheduler::scheduleUpdateForTarget(Node* target, int priority, bool paused) {
    if (!target) return;
    Impl& impl = *m_impl;
    Impl::TargetEntry* entry = impl.findOrCreate(target, paused);
    if (entry->update) {
        if (entry->update->priority == priority) return;
        unscheduleUpdateForTarget(target);
        entry = impl.findOrCreate(target, paused);
    }
    auto update = std::make_unique<Impl::UpdateEntry>();
    update->target = target;
    update->priority = priority;
    update->owner = entry;
    update->bornInUpdate = impl.birthSerial();
    entry->update = update.get();
    if (impl.walking)
        impl.pendingUpdates.push_back(std::move(update));
    else
        impl.insertUpdate(std::move(update));
}

void Scheduler::unscheduleUpdateForTarget(Node* target) {
    Impl& impl = *m_impl;
    Impl::TargetEntry* entry = impl.find(target);
    if (!entry || !entry->update) return;
    entry->update->removed = true;
    entry->update = nullptr;
    ++impl.garbage;
    impl.killEntryIfEmpty(entry);
    impl.sweepIfCrowded();
}

void Scheduler::unscheduleAllForTarget(Object* target) {
    if (Impl::TargetEntry* entry = m_impl->find(target)) m_impl->killEntry(entry);
}

void Scheduler::unscheduleAll() {
    Impl& impl = *m_impl;
    std::vector<Impl::TargetEntry*> all;
    for (auto& entry : impl.entries)
        if (!entry->dead) all.push_back(entry.get());
    for (Impl::TargetEntry* entry : all) impl.killEntry(entry);
    for (auto& update : impl.pendingUpdates) update->removed = true;
}

bool Scheduler::isScheduled(SelectorFunction selector, Object* target) const {
    const Impl::TargetEntry* entry = m_impl->find(target);
    if (!entry) return false;
    for (const auto& timer : entry->timers)
        if (!timer->removed && timer->selector == selector) return true;
    return false;
}

bool Scheduler::isUpdateScheduled(const Node* target) const {
    const Impl::TargetEntry* entry = m_impl->find(target);
    return entry && entry->update;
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
