/*
 * Keeps objects in order in a vector of Ref handles, so an entry holds its object while it stays
 * in the list. Null never gets in, and searches compare pointers, not contents. An index out of
 * range is clamped on insertion, ignored on removal and answered with null on reading.
 */
#include "engine/base/Array.h"

#include <algorithm>

namespace engine {

Array* Array::create() {
    auto* array = new Array();
    array->autorelease();
    return array;
}

void Array::addObject(Object* object) {
    if (object) m_objects.emplace_back(object);
}

void Array::insertObject(Object* object, std::size_t index) {
    if (!object) return;
    // With three entries, index 10 becomes 3 and the object is appended.
    index = std::min(index, m_objects.size());
    m_objects.insert(m_objects.begin() + static_cast<long>(index), Ref<Object>(object));
}

void Array::removeObject(Object* object) {
    auto it = std::find_if(m_objects.begin(), m_objects.end(),
                           [object](const Ref<Object>& held) { return held.get() == object; });
    if (it != m_objects.end()) m_objects.erase(it);
}

void Array::removeObjectAtIndex(std::size_t index) {
    if (index < m_objects.size()) m_objects.erase(m_objects.begin() + static_cast<long>(index));
}

void Array::removeAllObjects() {
    // Move out first: releasing may run destructors that look at this array.
    std::vector<Ref<Object>> old;
    old.swap(m_objects);
}

Object* Array::objectAtIndex(std::size_t index) const {
    return index < m_objects.size() ? m_objects[index].get() : nullptr;
}

bool Array::containsObject(const Object* object) const { return indexOfObject(object) >= 0; }

long Array::indexOfObject(const Object* object) const {
    // A linear search, which containsObject also pays for; an object held twice reports its lower
    // index.
    for (std::size_t i = 0; i < m_objects.size(); ++i)
        if (m_objects[i].get() == object) return static_cast<long>(i);
    return -1;
}

}  // namespace engine
