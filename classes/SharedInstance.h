#pragma once

/// The slot of a lazily created, process-wide manager (`sharedCarrotTypeManager`, …): the
/// first get makes the object with `make`, keeps it, then runs `load` on it (so a load that
/// reaches the shared accessor again finds the same object); later calls return it. reset
/// drops it (its one reference), so the next get makes and loads it again; tests do that
/// between cases.
template <class T>
class SharedInstance {
public:
    template <class Make, class Load>
    T* get(Make make, Load load) {
        if (!m_instance) {
            m_instance = make();
            load(m_instance);
        }
        return m_instance;
    }
    bool isCreated() const { return m_instance != nullptr; }
    void reset() {
        T* gone = m_instance;
        m_instance = nullptr;
        if (gone) gone->release();
    }

private:
    T* m_instance = nullptr;
};
