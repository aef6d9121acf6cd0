#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/io/SettingsFormat.h"

namespace fuzz {

/// One fuzz input: the bytes of a settings file without its checksum line, which is added here
/// so the fuzzer explores the parser instead of stopping at the checksum. A file that decodes
/// must encode and decode back to the same values.
inline int fuzzSettingsFile(const std::uint8_t* data, std::size_t size) {
    std::string file(reinterpret_cast<const char*>(data), size);
    char checksum[24];
    std::snprintf(checksum, sizeof checksum, "crc32 %08x\n",
                  static_cast<unsigned>(engine::crc32(file)));
    file += checksum;
    engine::SettingsMap values;
    std::uint64_t generation = 0;
    std::string error;
    if (!engine::decodeSettings(file, &values, &generation, &error)) {
        if (error.empty()) std::abort();
        return 0;
    }
    engine::SettingsMap again;
    std::uint64_t generationAgain = 0;
    std::string encoded = engine::encodeSettings(values, generation);
    if (!engine::decodeSettings(encoded, &again, &generationAgain, &error) || again != values ||
        generationAgain != generation) {
        std::abort();
    }
    return 0;
}

}  // namespace fuzz
