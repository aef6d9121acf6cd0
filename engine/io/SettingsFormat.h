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

/// Encodes one generation of the store (format in docs/settings-store.md).
std::string encodeSettings(const SettingsMap& values, std::uint64_t generation);
/// Decodes a whole file; false with a reason in `error` when it is truncated, altered or not a
/// store file at all. `values` and `generation` are only touched on success.
bool decodeSettings(std::string_view data, SettingsMap* values, std::uint64_t* generation,
                    std::string* error);

/// CRC-32 (IEEE 802.3) of `data`.
std::uint32_t crc32(std::string_view data);

}  // namespace engine
