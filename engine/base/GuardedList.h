#pragma once

#include <algorithm>
#include <cstddef>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

/// Counts the walks in progress over one or more guarded lists; a list built on a shared
/// guard counts as walked while any walk of that guard is on.
class WalkGuard {
public:
    /// One walk: counts while it lives.
    class Scope {
    public:
        explicit Scope(WalkGuard& guard) : m_guard(guard) { ++m_guard.m_depth; }
        ~Scope() { --m_guard.m_depth; }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        WalkGuard& m_guard;
    };

    bool isWalking() const { return m_depth > 0; }

private:
    int m_depth = 0;
};

/// Where an entry added to a guarded list goes: at the end.
struct AppendOrder {
    template <typename T>
    bool operator()(const T&, const T&) const {
        return false;
    }
};

/// A list of callbacks that the callbacks themselves may change while it is walked.
///
/// Walk it by index up to size() inside a Walk (or a Scope of its shared guard) and skip
/// isRemoved entries. During a walk, removal only marks (the value lives on, so the walker's
/// pointers stay good) and adds wait as pending (a walk never calls what was added during
/// it); the end of the outermost walk sweeps: marked entries go, pending ones take their
/// places. Outside a walk, removal destroys the value at once and leaves the slot marked
/// until sweepIfCrowded compacts, so removing from a long list costs no shifting.
/// `Before(incoming, existing)` is true when an added entry goes before an existing one.
/// Values are destroyed only after the list is consistent: a destructor may call back in.
template <typename T, typename Before = AppendOrder>
class GuardedList {
public:
    GuardedList() = default;
    /// A list whose walks are those of `shared` too, so an entry added to an inner list
    /// during the outer walk waits for the next walk. The owner sweeps such a list after
    /// the outer walk.
    explicit GuardedList(const WalkGuard& shared) : m_shared(&shared) {}
    GuardedList(const GuardedList&) = delete;
    GuardedList& operator=(const GuardedList&) = delete;

    /// A walk of this list; the outermost one sweeps when it ends.
    class Walk {
    public:
        explicit Walk(GuardedList& list) : m_list(list) { ++m_list.m_depth; }
        ~Walk() {
            if (--m_list.m_depth == 0) m_list.sweep();
        }
        Walk(const Walk&) = delete;
        Walk& operator=(const Walk&) = delete;

    private:
        GuardedList& m_list;
    };

    bool isWalking() const { return m_depth > 0 || (m_shared && m_shared->isWalking()); }

    /// Slots, removed ones included (not the pending adds).
    std::size_t size() const { return m_slots.size(); }
    T& operator[](std::size_t i) { return m_slots[i].value; }
    const T& operator[](std::size_t i) const { return m_slots[i].value; }
    bool isRemoved(std::size_t i) const { return m_slots[i].removed; }
    /// Entries not removed, pending ones included.
    std::size_t liveCount() const { return m_slots.size() - m_marked + m_pending.size(); }
    bool empty() const { return liveCount() == 0; }

    /// Adds `value`; during a walk it waits for the sweep.
    void add(T value) {
        if (isWalking())
            m_pending.push_back(std::move(value));
        else
            insert(std::move(value));
    }

    /// Removes the first live entry (slot or pending) that `match` accepts; returns whether
    /// there was one.
    template <typename Match>
    bool removeFirst(Match match) {
        for (std::size_t i = 0; i < m_slots.size(); ++i) {
            if (!m_slots[i].removed && match(m_slots[i].value)) {
                removeAt(i);
                return true;
            }
        }
        for (std::size_t i = 0; i < m_pending.size(); ++i) {
            if (match(m_pending[i])) {
                [[maybe_unused]] T gone = std::move(m_pending[i]);  // destroyed last
                m_pending.erase(m_pending.begin() + static_cast<std::ptrdiff_t>(i));
                return true;
            }
        }
        return false;
    }

    /// Removes every live entry that `match` accepts; returns how many.
    template <typename Match>
    std::size_t removeIf(Match match) {
        std::vector<T> gone;
        std::size_t count = 0;
        for (std::size_t i = 0; i < m_slots.size(); ++i) {
            if (!m_slots[i].removed && match(m_slots[i].value)) {
                mark(i, gone);
                ++count;
            }
        }
        for (std::size_t i = 0; i < m_pending.size();) {
            if (match(m_pending[i])) {
                gone.push_back(std::move(m_pending[i]));
                m_pending.erase(m_pending.begin() + static_cast<std::ptrdiff_t>(i));
                ++count;
            } else {
                ++i;
            }
        }
        return count;
    }

    /// Removes the entry in slot `i` (a no-op when it is marked already).
    void removeAt(std::size_t i) {
        std::vector<T> gone;
        if (!m_slots[i].removed) mark(i, gone);
    }

    /// Removes everything, pending adds included.
    void clear() {
        removeIf([](const T&) { return true; });
    }

    /// The first live entry (slot or pending) that `match` accepts, or nullptr.
    template <typename Match>
    T* find(Match match) {
        for (Slot& slot : m_slots)
            if (!slot.removed && match(slot.value)) return &slot.value;
        for (T& value : m_pending)
            if (match(value)) return &value;
        return nullptr;
    }
    template <typename Match>
    const T* find(Match match) const {
        return const_cast<GuardedList*>(this)->find(match);
    }

    /// Drops marked slots and places the pending adds, unless a walk is on.
    void sweep() {
        if (isWalking() || (m_marked == 0 && m_pending.empty())) return;
        std::vector<T> gone;
        if (m_marked) {
            std::size_t kept = 0;
            for (std::size_t i = 0; i < m_slots.size(); ++i) {
                if (m_slots[i].removed) {
                    gone.push_back(std::move(m_slots[i].value));
                } else {
                    if (kept != i) m_slots[kept] = std::move(m_slots[i]);
                    ++kept;
                }
            }
            m_slots.resize(kept);
            m_marked = 0;
        }
        std::vector<T> pending;
        pending.swap(m_pending);
        for (T& value : pending) insert(std::move(value));
    }

    /// Sweeps outside a walk once the marks outnumber the live entries.
    void sweepIfCrowded() {
        if (m_marked > 64 && m_marked > m_slots.size() - m_marked) sweep();
    }

private:
    struct Slot {
        T value;
        bool removed;
    };

    void insert(T value) {
        if constexpr (std::is_same<Before, AppendOrder>::value) {
            m_slots.push_back({std::move(value), false});
        } else {
            auto at = std::find_if(m_slots.begin(), m_slots.end(), [&](const Slot& slot) {
                return !slot.removed && Before()(value, slot.value);
            });
            m_slots.insert(at, Slot{std::move(value), false});
        }
    }

    // Outside a walk the value goes into `gone`, which the caller destroys last.
    void mark(std::size_t i, std::vector<T>& gone) {
        m_slots[i].removed = true;
        ++m_marked;
        if (!isWalking()) gone.push_back(std::exchange(m_slots[i].value, T()));
    }

    std::vector<Slot> m_slots;
    std::vector<T> m_pending;
    std::size_t m_marked = 0;
    int m_depth = 0;
    const WalkGuard* m_shared = nullptr;
};

}  // namespace engine
