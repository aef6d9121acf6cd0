#pragma once

#include <string>

#include "engine/base/Boxes.h"

/// A table row ID as the player record's operations take it: plain text, or the engine
/// string a table row holds (none reads as empty text, which no table uses).
class TypeID {
public:
    TypeID(const std::string& text) : m_text(text) {}
    TypeID(const char* text) : m_text(text ? text : "") {}
    TypeID(const engine::String* text) : m_text(text ? text->getString() : std::string()) {}

    const std::string& str() const { return m_text; }
    bool operator==(const char* other) const { return m_text == other; }

private:
    std::string m_text;
};
