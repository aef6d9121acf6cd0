/*
 * Keeps the entries in a list for their order, and a hash map from key to list iterator to find
 * them without a walk. Both must change together. Storing iterators works because those of a list
 * stay valid while other entries are added or erased.
 */
#include "engine/base/Dictionary.h"

#include "engine/base/Array.h"
#include "engine/base/Boxes.h"

namespace engine {

Dictionary* Dictionary::create() {
    auto* dictionary = new Dictionary();
    dictionary->autorelease();
    return dictionary;
}

void Dictionary::setObject(Object* object, const std::string& key) {
    if (!object) {
        removeObjectForKey(key);
        return;
    }
    Ref<Object> keep(object);  // the old value may be the only owner of the new one
    removeObjectForKey(key);
    m_entries.emplace_back(key, keep);
    m_index[key] = std::prev(m_entries.end());
}

void Dictionary::removeObjectForKey(const std::string& key) {
    auto found = m_index.find(key);
    if (found == m_index.end()) return;
    // Holds the value until return, so its release comes when the list and the index agree again.
    Ref<Object> old = std::move(found->second->second);
    m_entries.erase(found->second);
    m_index.erase(found);
}

void Dictionary::removeAllObjects() {
    // The old entries are released on return, after the index has dropped its iterators to them.
    std::list<Entry> old;
    old.swap(m_entries);
    m_index.clear();
}

Object* Dictionary::objectForKey(const std::string& key) const {
    auto found = m_index.find(key);
    return found == m_index.end() ? nullptr : found->second->second.get();
}

const String* Dictionary::stringForKey(const std::string& key) const {
    return dynamic_cast<const String*>(objectForKey(key));
}

Array* Dictionary::allKeys() const {
    Array* keys = Array::create();
    for (const Entry& entry : m_entries) keys->addObject(String::create(entry.first));
    return keys;
}

}  // namespace engine
