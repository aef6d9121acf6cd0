#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace engine {

/// The type a settings value was written with.
enum class SettingsType : char { Bool = 'b', Integer = 'i', String = 's' };

/// One stored value: its type and its text ("true"/"false", decimal, or the string itself).
struct SettingsValue {
    SettingsType type = SettingsType::String;
    std::string text;

    bool operator==(const SettingsValue& other) const {
        return type == other.type && text == other.text;
    }
    bool operator!=(const SettingsValue& other) const { return !(*this == other); }
};

using SettingsMap = std::map<std::string, SettingsValue>;

/// Largest store file that is read, and so the most the store lets itself grow to: far above
/// the few kilobytes of a player record, far below what would exhaust a phone.
constexpr std::size_t kSettingsMaxBytes = 16u * 1024u * 1024u;
/// Bytes of the framing around the entries, at most (magic, generation, count, checksum).
constexpr std::size_t kSettingsFramingBytes = 128;

/// Bytes one entry takes in the file.
std::size_t encodedEntrySize(const std::string& key, const SettingsValue& value);

/// True when generation `a` was written after `b`. Generations advance by one and wrap
/// around at 2^64, so they compare in serial order: no stored value can stop the next save
/// from being the newest. Values exactly half the range apart are not newer either way.
constexpr bool isNewerGeneration(std::uint64_t a, std::uint64_t b) {
    return a != b && a - b < (std::uint64_t{1} << 63);
}

/// Encodes one generation of the store (format in docs/settings-store.md).
std::string encodeSettings(const SettingsMap& values, std::uint64_t generation);
/// Decodes a whole file; false with a reason in `error` when it is truncated, altered or not a
/// store file at all. `values` and `generation` are only touched on success.
bool decodeSettings(std::string_view data, SettingsMap* values, std::uint64_t* generation,
                    std::string* error);

/// CRC-32 (IEEE 802.3) of `data`.
std::uint32_t crc32(std::string_view data);

}  // namespace engine
