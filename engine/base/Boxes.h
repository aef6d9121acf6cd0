#pragma once

#include <string>

#include "engine/base/Object.h"

namespace engine {

/// Immutable text box; table row ids and plist leaves travel as these.
class String : public Object {
public:
    /// Autoreleased string holding `text`.
    static String* create(const std::string& text);
    const std::string& getString() const { return m_text; }
    const char* getCString() const { return m_text.c_str(); }
    std::size_t length() const { return m_text.size(); }
    /// Leading integer of the text (0 when there is none), as C's atoi reads it.
    int intValue() const;
    float floatValue() const;
    double doubleValue() const;
    /// False for "", "0" and "false" (any case); true for anything else.
    bool boolValue() const;
    bool isEqual(const String* other) const { return other && other->m_text == m_text; }

private:
    std::string m_text;
};

/// Boxed value of a plain type; `Bool`, `Integer`, `Float` and `Double` below.
template <class T>
class Box : public Object {
public:
    static Box* create(T value) {
        auto* box = new Box();
        box->m_value = value;
        box->autorelease();
        return box;
    }
    T getValue() const { return m_value; }

private:
    T m_value{};
};

using Bool = Box<bool>;
using Integer = Box<int>;
using Float = Box<float>;
using Double = Box<double>;

}  // namespace engine
