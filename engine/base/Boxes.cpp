/*
 * Creates autoreleased text boxes and parses their text anew on each numeric or truth query.
 */
#include "engine/base/Boxes.h"

#include <strings.h>
#include <cstdlib>

namespace engine {

String* String::create(const std::string& text) {
    auto* string = new String();
    string->m_text = text;
    string->autorelease();
    return string;
}

int String::intValue() const { return std::atoi(m_text.c_str()); }

float String::floatValue() const { return static_cast<float>(std::atof(m_text.c_str())); }

double String::doubleValue() const { return std::atof(m_text.c_str()); }

bool String::boolValue() const {
    // Only the exact text "0" counts as zero, so "00" and "0.0" are true.
    return !(m_text.empty() || m_text == "0" || strcasecmp(m_text.c_str(), "false") == 0);
}

}  // namespace engine
