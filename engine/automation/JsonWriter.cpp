/*
 * Builds a JSON text by appending to one string while a stack of open objects and arrays decides
 * where commas go. Each value, an opening bracket included, first passes through beforeValue(),
 * which adds an array's comma or uses up the pending key. Commas between object members are added
 * by key() instead. Calls in the wrong order, such as a value in an object without a key, are
 * caught by assertions and not reported to the caller.
 */
#include "engine/automation/JsonWriter.h"

#include <cmath>
#include <cstdio>

#include "engine/base/Log.h"

namespace engine {

namespace {

// Length of the valid UTF-8 sequence at the start of `text`, or 0 when it is not one.
std::size_t utf8SequenceLength(std::string_view text) {
    // Converts to unsigned because char may be signed, which would make bytes from 0x80 up
    // negative in the comparisons. `text` must not be empty, as the first byte is read without a
    // check.
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(0);
    std::size_t length = 0;
    std::uint32_t code = 0;
    // The leads 0xc0 and 0xc1 are left out because they could only start overlong forms of ASCII,
    // and those above 0xf4 would lead past U+10FFFF.
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
        code = lead & 0x1f;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        code = lead & 0x0f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        code = lead & 0x07;
    } else {
        return 0;
    }
    if (text.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xc0) != 0x80) return 0;
        // Each continuation byte adds six bits. For 0xc3 0xa9 the lead leaves 0x03, and (0x03 <<
        // 6) | 0x29 gives 0xe9, which is U+00E9.
        code = (code << 6) | (byte(i) & 0x3f);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not valid UTF-8.
    static constexpr std::uint32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
    // kMinimum is indexed by sequence length and holds the smallest code point that needs it. The
    // bytes 0xe0 0x80 0x80 decode to 0, which is below 0x800 for length 3, so they are refused.
    if (code < kMinimum[length] || (code >= 0xd800 && code < 0xe000) || code > 0x10ffff) {
        return 0;
    }
    return length;
}

}  // namespace

std::string JsonWriter::quote(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    while (!text.empty()) {
        unsigned char c = static_cast<unsigned char>(text.front());
        if (c >= 0x80) {
            std::size_t length = utf8SequenceLength(text);
            if (length == 0) {
                out += "\\ufffd";
                // Only one byte is dropped, so a valid character right behind a broken one is
                // still read correctly.
                text.remove_prefix(1);
            } else {
                out.append(text.substr(0, length));
                text.remove_prefix(length);
            }
            continue;
        }
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            default:
                if (c < 0x20 || c == 0x7f) {
                    char escape[8];
                    std::snprintf(escape, sizeof escape, "\\u%04x", c);
                    out += escape;
                } else {
                    out += static_cast<char>(c);
                }
        }
        text.remove_prefix(1);
    }
    out += '"';
    return out;
}

std::string JsonWriter::formatNumber(double number) {
    if (!std::isfinite(number)) return "null";
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.3f", number);
    std::string text(buffer);
    // "%.3f" is exact decimal rounding in the C library, so the digits are stable.
    while (text.back() == '0') text.pop_back();
    // The point stops the zero-stripping loop, so 100.000 becomes "100." and then "100", and 2.500
    // becomes "2.5".
    if (text.back() == '.') text.pop_back();
    // A small negative such as -0.0004 prints as "-0.000" and is stripped to "-0", which would
    // otherwise differ from a plain zero.
    if (text == "-0") text = "0";
    return text;
}

void JsonWriter::beforeValue() {
    if (m_stack.empty()) {
        ENGINE_ASSERT(m_out.empty(), "JsonWriter: a document holds one value");
        return;
    }
    Level& level = m_stack.back();
    // The comma before an object member was already written by key(), so here the pending key is
    // just marked as used.
    if (level.isObject) {
        ENGINE_ASSERT(m_afterKey, "JsonWriter: a value inside an object needs a key");
        m_afterKey = false;
        return;
    }
    if (level.hasMembers) m_out += ',';
    level.hasMembers = true;
}

JsonWriter& JsonWriter::key(std::string_view name) {
    ENGINE_ASSERT(!m_stack.empty() && m_stack.back().isObject && !m_afterKey,
                  "JsonWriter: a key belongs directly inside an object");
    // The emptiness checks keep back() from being called on an empty stack should the assertion
    // let the program go on.
    if (!m_stack.empty() && m_stack.back().hasMembers) m_out += ',';
    if (!m_stack.empty()) m_stack.back().hasMembers = true;
    m_out += quote(name);
    m_out += ':';
    m_afterKey = true;
    return *this;
}

JsonWriter& JsonWriter::beginObject() {
    beforeValue();
    m_out += '{';
    m_stack.push_back({true, false});
    return *this;
}

JsonWriter& JsonWriter::endObject() {
    ENGINE_ASSERT(!m_stack.empty() && m_stack.back().isObject && !m_afterKey,
                  "JsonWriter: endObject without an open object");
    if (!m_stack.empty()) m_stack.pop_back();
    m_out += '}';
    return *this;
}

JsonWriter& JsonWriter::beginArray() {
    beforeValue();
    m_out += '[';
    m_stack.push_back({false, false});
    return *this;
}

JsonWriter& JsonWriter::endArray() {
    ENGINE_ASSERT(!m_stack.empty() && !m_stack.back().isObject,
                  "JsonWriter: endArray without an open array");
    if (!m_stack.empty()) m_stack.pop_back();
    m_out += ']';
    return *this;
}

JsonWriter& JsonWriter::value(std::string_view text) {
    beforeValue();
    m_out += quote(text);
    return *this;
}

JsonWriter& JsonWriter::value(bool flag) {
    beforeValue();
    m_out += flag ? "true" : "false";
    return *this;
}

// Integers bypass formatNumber because a double cannot hold them all: 9007199254740993 would lose
// its last digit.
JsonWriter& JsonWriter::integer(long long number) {
    beforeValue();
    m_out += std::to_string(number);
    return *this;
}

JsonWriter& JsonWriter::unsignedInteger(unsigned long long number) {
    beforeValue();
    m_out += std::to_string(number);
    return *this;
}

JsonWriter& JsonWriter::value(double number) {
    beforeValue();
    m_out += formatNumber(number);
    return *this;
}

JsonWriter& JsonWriter::null() {
    beforeValue();
    m_out += "null";
    return *this;
}

}  // namespace engine
