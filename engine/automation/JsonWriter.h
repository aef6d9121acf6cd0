#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Builds one compact JSON document (no spaces, no newline) in the order it is told.
///
/// Keys come out in the order written, so a fixed writing order gives a stable document.
/// Numbers print deterministically: integers as integers, reals rounded to three decimals
/// with trailing zeros dropped ("-0" prints as "0"; non-finite values as null). Strings
/// escape quotes, backslashes and control characters; valid UTF-8 passes through and every
/// invalid byte becomes U+FFFD, so the document is always valid UTF-8.
class JsonWriter {
public:
    JsonWriter& beginObject();
    JsonWriter& endObject();
    JsonWriter& beginArray();
    JsonWriter& endArray();
    /// Names the next value; only inside an object.
    JsonWriter& key(std::string_view name);
    JsonWriter& value(std::string_view text);
    JsonWriter& value(const char* text) { return value(std::string_view(text)); }
    JsonWriter& value(const std::string& text) { return value(std::string_view(text)); }
    JsonWriter& value(bool flag);
    JsonWriter& value(int number) { return integer(number); }
    JsonWriter& value(long number) { return integer(number); }
    JsonWriter& value(long long number) { return integer(number); }
    JsonWriter& value(unsigned int number) { return unsignedInteger(number); }
    JsonWriter& value(unsigned long number) { return unsignedInteger(number); }
    JsonWriter& value(unsigned long long number) { return unsignedInteger(number); }
    JsonWriter& value(double number);
    JsonWriter& value(float number) { return value(static_cast<double>(number)); }
    JsonWriter& null();

    /// The document so far.
    const std::string& str() const { return m_out; }
    /// True when every object and array has been closed.
    bool isComplete() const { return m_stack.empty() && !m_out.empty(); }

    /// `text` as a JSON string literal, quotes included.
    static std::string quote(std::string_view text);
    /// The deterministic form of a real number described above.
    static std::string formatNumber(double number);

private:
    JsonWriter& integer(long long number);
    JsonWriter& unsignedInteger(unsigned long long number);
    void beforeValue();

    struct Level {
        bool isObject;
        bool hasMembers;
    };
    std::string m_out;
    std::vector<Level> m_stack;
    bool m_afterKey = false;
};

}  // namespace engine
