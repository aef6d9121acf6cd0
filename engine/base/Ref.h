#pragma once

#include <cstddef>
#include <utility>

#include "engine/base/Object.h"

namespace engine {

/// Owning handle: retains what it holds and releases it when it lets go, so holders never
/// pair retain/release by hand.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : m_object(object) {
        if (m_object) m_object->retain();
    }
    Ref(const Ref& other) : Ref(other.m_object) {}
    Ref(Ref&& other) noexcept : m_object(other.m_object) { other.m_object = nullptr; }
    template <class U>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}
    ~Ref() { reset(); }

    Ref& operator=(const Ref& other) {
        reset(other.m_object);
        return *this;
    }
    Ref& operator=(Ref&& other) noexcept {
        if (this != &other) {
            T* old = m_object;
            m_object = other.m_object;
            other.m_object = nullptr;
            if (old) old->release();
        }
        return *this;
    }
    Ref& operator=(T* object) {
        reset(object);
        return *this;
    }

    /// Holds `object` (retained) instead of the current one (released).
    void reset(T* object = nullptr) {
        if (object) object->retain();
        T* old = m_object;
        m_object = object;
        if (old) old->release();
    }

    T* get() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }
    operator T*() const { return m_object; }

    /// Takes over the creator's reference of a new object (count 1) without retaining it.
    static Ref adopt(T* fresh) {
        Ref held;
        held.m_object = fresh;
        return held;
    }

private:
    T* m_object = nullptr;
};

/// Holds a new object (`new T(...)`, count 1) by taking over its creator's reference, so
/// no one writes new, Ref and release by hand.
template <class T>
Ref<T> adopt(T* fresh) {
    return Ref<T>::adopt(fresh);
}

}  // namespace engine
