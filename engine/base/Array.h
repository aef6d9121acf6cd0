#pragma once

#include <vector>

#include "engine/base/Object.h"
#include "engine/base/Ref.h"

namespace engine {

/// Ordered list of retained objects.
class Array : public Object {
public:
    /// Autoreleased empty array.
    static Array* create();

    /// Appends `object` (retained; null is ignored).
    void addObject(Object* object);
    void insertObject(Object* object, std::size_t index);
    /// Removes the first occurrence of `object`.
    void removeObject(Object* object);
    void removeObjectAtIndex(std::size_t index);
    void removeAllObjects();

    std::size_t count() const { return m_objects.size(); }
    bool empty() const { return m_objects.empty(); }
    /// Object at `index`, or nullptr when out of range.
    Object* objectAtIndex(std::size_t index) const;
    Object* lastObject() const { return m_objects.empty() ? nullptr : m_objects.back().get(); }
    bool containsObject(const Object* object) const;
    /// Index of `object`, or -1.
    long indexOfObject(const Object* object) const;

    template <class T>
    T* at(std::size_t index) const {
        return dynamic_cast<T*>(objectAtIndex(index));
    }

    std::vector<Ref<Object>>::const_iterator begin() const { return m_objects.begin(); }
    std::vector<Ref<Object>>::const_iterator end() const { return m_objects.end(); }

private:
    std::vector<Ref<Object>> m_objects;
};

}  // namespace engine
