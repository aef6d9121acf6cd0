#pragma once

#include <charconv>
#include <cstdlib>
#include <string>
#include <string_view>

namespace engine {

/// Reads a decimal real from the start of `text` as std::from_chars does (no leading space or
/// '+', the C locale whatever the process's); returns how many characters it took, 0 when
/// none form a number. Standard libraries without a floating-point from_chars (the browser
/// build's) read through strtod with the same rules.
inline std::size_t parseDoublePrefix(std::string_view text, double& value) {
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() ? static_cast<std::size_t>(ptr - text.data()) : 0;
#else
    if (text.empty() || text[0] == ' ' || text[0] == '+' || text[0] == '\t') return 0;
    const std::string copy(text);
    // strtod also reads hexadecimal, which from_chars's general format does not.
    if (copy.find_first_of("xX") != std::string::npos) return 0;
    char* end = nullptr;
    const double read = std::strtod(copy.c_str(), &end);
    if (end == copy.c_str()) return 0;
    value = read;
    return static_cast<std::size_t>(end - copy.c_str());
#endif
}

}  // namespace engine
