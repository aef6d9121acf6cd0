/*
 * Turns a settings map into one self-checking text block and back. encodeSettings writes the magic
 * line, the generation, the entry count and the length-prefixed entries, then closes with a CRC-32
 * of all those bytes. decodeSettings settles the checksum first and then walks the body with a
 * single position that readLiteral and readNumber move forward. It fills a map of its own and
 * hands it over only once the entries end exactly where the body does. No state is kept between
 * calls.
 */
#include "engine/io/SettingsFormat.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace engine {

namespace {

// The format's magic: every stored file starts with these bytes, so they never change with the
// product's name.
constexpr std::string_view kMagic = "carrotfield-settings 1\n";
constexpr std::string_view kChecksumTag = "crc32 ";

// Each entry is what eight shift steps make of its index, so crc32 can take a whole byte per
// lookup. Index 128 shifts down to 1 in seven steps and the eighth turns it into 0xEDB88320.
constexpr std::array<std::uint32_t, 256> makeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}

constexpr std::array<std::uint32_t, 256> kCrcTable = makeCrcTable();

// Reads "<decimal>" ended by `end` at `*pos`; strict: digits only, no sign, no leading zeros.
bool readNumber(std::string_view data, std::size_t* pos, char end, std::uint64_t* value) {
    std::size_t start = *pos;
    std::uint64_t number = 0;
    while (*pos < data.size() && data[*pos] >= '0' && data[*pos] <= '9') {
        auto digit = static_cast<std::uint64_t>(data[*pos] - '0');
        // Tested before multiplying, so the number cannot wrap: after 1844674407370955161 a digit
        // 5 gives exactly UINT64_MAX and passes, while a 6 lowers the limit to 1844674407370955160
        // and is refused.
        if (number > (UINT64_MAX - digit) / 10) return false;
        number = number * 10 + digit;
        ++*pos;
    }
    std::size_t digits = *pos - start;
    if (digits == 0 || (digits > 1 && data[start] == '0')) return false;
    if (*pos >= data.size() || data[*pos] != end) return false;
    ++*pos;
    *value = number;
    return true;
}

// A position equal to the size is a plain mismatch, but one beyond it would make substr throw, so
// callers must keep it within the data.
bool readLiteral(std::string_view data, std::size_t* pos, std::string_view literal) {
    if (data.substr(*pos, literal.size()) != literal) return false;
    *pos += literal.size();
    return true;
}

bool isValidInteger(const std::string& text) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    // strtoll by itself would also take a leading space or plus sign, hence the search below. The
    // range test lets a reader convert the text to int without loss.
    long long value = std::strtoll(text.c_str(), &end, 10);
    return errno == 0 && *end == '\0' && value >= INT32_MIN && value <= INT32_MAX &&
           text.find_first_of(" \t\n+") == std::string::npos;
}

}  // namespace

std::uint32_t crc32(std::string_view data) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (unsigned char byte : data) c = kCrcTable[(c ^ byte) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Must match what encodeSettings writes, as size limits are computed from it. The 5 counts the
// type, two spaces and two newlines: "i 5 3\ncoins250\n" is 5 + 1 + 1 + 5 + 3 = 15 bytes.
std::size_t encodedEntrySize(const std::string& key, const SettingsValue& value) {
    // "<T> <key length> <value length>\n<key><value>\n"
    return 5 + std::to_string(key.size()).size() + std::to_string(value.text.size()).size() +
           key.size() + value.text.size();
}

std::string encodeSettings(const SettingsMap& values, std::uint64_t generation) {
    std::string out(kMagic);
    out += "generation " + std::to_string(generation) + "\n";
    out += "entries " + std::to_string(values.size()) + "\n";
    for (const auto& [key, value] : values) {
        out += static_cast<char>(value.type);
        // The lengths let keys and values go out unescaped, so they may hold spaces or newlines.
        out += ' ' + std::to_string(key.size()) + ' ' + std::to_string(value.text.size()) + '\n';
        out += key;
        out += value.text;
        out += '\n';
    }
    char checksum[16];
    // Computed before the tag is appended, so it covers exactly the bytes that decodeSettings
    // checks.
    std::snprintf(checksum, sizeof checksum, "%08x\n", static_cast<unsigned>(crc32(out)));
    out += kChecksumTag;
    out += checksum;
    return out;
}

bool decodeSettings(std::string_view data, SettingsMap* values, std::uint64_t* generation,
                    std::string* error) {
    auto fail = [error](const std::string& reason) {
        if (error) *error = reason;
        return false;
    };
    if (data.empty()) return fail("the file is empty");
    if (data.substr(0, kMagic.size()) != kMagic) return fail("not a settings file");
    // The checksum line closes the file: anything cut off or appended shows here first.
    std::size_t footer = data.rfind(kChecksumTag);
    // A whole footer is 15 bytes at the start of a line: the 6-byte tag, 8 hex digits and a
    // newline. Since rfind takes the last tag, the same text inside a value does no harm in a
    // complete file.
    if (footer == std::string_view::npos || data.size() - footer != kChecksumTag.size() + 9 ||
        data.back() != '\n' || (footer > 0 && data[footer - 1] != '\n')) {
        return fail("the file is truncated (no checksum at its end)");
    }
    char* end = nullptr;
    std::string stored(data.substr(footer + kChecksumTag.size(), 8));
    unsigned long expected = std::strtoul(stored.c_str(), &end, 16);
    // strtoul would also accept a sign, a "0x" prefix or capital letters, which encodeSettings
    // does not write.
    if (*end != '\0' || stored.find_first_not_of("0123456789abcdef") != std::string::npos) {
        return fail("the checksum line is damaged");
    }
    if (crc32(data.substr(0, footer)) != expected) return fail("the checksum does not match");

    std::string_view body = data.substr(0, footer);
    std::size_t pos = kMagic.size();
    std::uint64_t gen = 0;
    std::uint64_t count = 0;
    if (!readLiteral(body, &pos, "generation ") || !readNumber(body, &pos, '\n', &gen) ||
        !readLiteral(body, &pos, "entries ") || !readNumber(body, &pos, '\n', &count)) {
        return fail("the header is damaged");
    }
    SettingsMap decoded;
    for (std::uint64_t i = 0; i < count; ++i) {
        // The announced count reserves no memory; one that is too high ends here when the body
        // runs out.
        if (pos + 2 > body.size()) return fail("fewer entries than announced");
        char type = body[pos];
        if (type != 'b' && type != 'i' && type != 's') return fail("unknown value type");
        pos += 1;
        std::uint64_t keyLength = 0;
        std::uint64_t valueLength = 0;
        if (!readLiteral(body, &pos, " ") || !readNumber(body, &pos, ' ', &keyLength) ||
            !readNumber(body, &pos, '\n', &valueLength)) {
            return fail("an entry header is damaged");
        }
        // Subtracting from the bytes left, key first, keeps huge lengths from wrapping the sums
        // below. The >= leaves room for the closing newline.
        if (keyLength > body.size() - pos || valueLength > body.size() - pos - keyLength ||
            pos + keyLength + valueLength >= body.size() ||
            body[pos + keyLength + valueLength] != '\n') {
            return fail("an entry runs past the end");
        }
        std::string key(body.substr(pos, keyLength));
        SettingsValue value{static_cast<SettingsType>(type),
                            std::string(body.substr(pos + keyLength, valueLength))};
        pos += keyLength + valueLength + 1;
        if (value.type == SettingsType::Bool && value.text != "true" && value.text != "false") {
            return fail("a bool value is neither true nor false");
        }
        if (value.type == SettingsType::Integer && !isValidInteger(value.text)) {
            return fail("an integer value is not a 32-bit decimal");
        }
        if (!decoded.emplace(std::move(key), std::move(value)).second) {
            return fail("a key appears twice");
        }
    }
    if (pos != body.size()) return fail("more data than announced");
    *values = std::move(decoded);
    *generation = gen;
    return true;
}

}  // namespace engine
