#pragma once

#include <list>
#include <string>
#include <unordered_map>
#include <utility>

#include "engine/base/Object.h"
#include "engine/base/Ref.h"

namespace engine {

class Array;
class String;

/// Map from text keys to retained objects that iterates in insertion order.
/// Setting an existing key replaces the value and moves the key to the end; the tables and
/// the game's generation rules rely on that order.
class Dictionary : public Object {
public:
    using Entry = std::pair<std::string, Ref<Object>>;

    /// Autoreleased empty dictionary.
    static Dictionary* create();

    /// Sets `key` to `object` (retained). An existing key is replaced and moved to the end;
    /// a null object removes the key.
    void setObject(Object* object, const std::string& key);
    void removeObjectForKey(const std::string& key);
    void removeAllObjects();

    /// Value of `key`, or nullptr.
    Object* objectForKey(const std::string& key) const;
    template <class T>
    T* valueForKey(const std::string& key) const {
        return dynamic_cast<T*>(objectForKey(key));
    }
    /// Text of a String value, or nullptr when absent or not text.
    const String* stringForKey(const std::string& key) const;
    bool hasKey(const std::string& key) const { return m_index.count(key) != 0; }
    std::size_t count() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }

    /// Keys in iteration order, as an autoreleased array of Strings.
    Array* allKeys() const;

    std::list<Entry>::const_iterator begin() const { return m_entries.begin(); }
    std::list<Entry>::const_iterator end() const { return m_entries.end(); }

private:
    std::list<Entry> m_entries;
    std::unordered_map<std::string, std::list<Entry>::iterator> m_index;
};

}  // namespace engine
