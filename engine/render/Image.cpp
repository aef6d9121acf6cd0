/*
 * Turns PNG and JPEG bytes into RGBA pixels, prepares those pixels for upload and writes PNG
 * files. decodeImage() first walks the file's structure, because the stb decoder accepts some
 * truncated files, and then lets stb produce four bytes a pixel. premultiplyAlpha() works on that
 * layout, so it has to come before packImage(), which replaces it with 16-bit words. The functions
 * share no state beyond the Image or buffer passed in.
 */
#include "engine/render/Image.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <fstream>

#include <sstream>
#include <utility>
#include <vector>
#include "engine/io/RegularFile.h"
#include "engine/io/SettingsFormat.h"

// The decoder and encoder live here and nowhere else; static keeps their symbols private.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
// No texture is larger (the GL limit); a tiny file cannot ask for gigabytes of pixels.
#define STBI_MAX_DIMENSIONS 16384
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wshadow=local"
#endif
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace engine {

namespace {

// Returns false so that a check can fail in one return statement; a null `error` just drops the
// text.
bool damaged(std::string* error, const std::string& text) {
    if (error) *error = text;
    return false;
}

// Each byte is widened before its shift, as a top byte of 0x80 or more would not fit a signed int
// once shifted by 24.
std::uint32_t bigEndian32(const unsigned char* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// Every chunk whole and its CRC right, up to IEND: the decoder alone would show a PNG cut
// inside its last rows as an image with blank rows.
bool checkPng(std::string_view data, std::string* error) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    // Skips the 8-byte signature. The caller has already matched it, so the size is at least 8 and
    // the subtraction below cannot wrap.
    std::size_t pos = 8;
    while (true) {
        // The smallest chunk takes 12 bytes: length, type and CRC of 4 each, with no data.
        if (data.size() - pos < 12) return damaged(error, "cut short (no IEND chunk)");
        std::uint64_t length = bigEndian32(bytes + pos);
        // Compared against what is left instead of adding to pos, which keeps pos within the data
        // on the next pass.
        if (length > data.size() - pos - 12) {
            return damaged(
                error, "cut short inside chunk \"" + std::string(data.substr(pos + 4, 4)) + "\"");
        }
        // The CRC covers type and data but not the length. For a 13-byte IHDR at 8, this view is
        // bytes 12 to 28, the CRC starts at 29 and the next chunk at 33.
        std::string_view typed = data.substr(pos + 4, 4 + length);
        if (crc32(typed) != bigEndian32(bytes + pos + 8 + length)) {
            return damaged(error, "damaged: the CRC of chunk \"" + std::string(typed.substr(0, 4)) +
                                      "\" at byte " + std::to_string(pos) + " does not match");
        }
        if (typed.substr(0, 4) == "IEND") return true;
        pos += 12 + length;
    }
}

// The segments walked up to the end-of-image marker: a cut JPEG decodes without complaint,
// its missing part grey.
bool checkJpeg(std::string_view data, std::string* error) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    std::size_t size = data.size();
    // Skips the two-byte start-of-image marker that the caller matched.
    std::size_t pos = 2;
    while (pos < size) {
        if (bytes[pos] != 0xFF) return damaged(error, "damaged at byte " + std::to_string(pos));
        while (pos < size && bytes[pos] == 0xFF) ++pos;
        if (pos >= size) break;
        unsigned char marker = bytes[pos++];
        if (marker == 0xD9) return true;
        // These markers stand alone, with no length field after them.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;
        if (size - pos < 2) break;
        // The length counts its own two bytes, so less than 2 is impossible; 00 10 means 16 bytes
        // from here, 14 of them payload.
        std::size_t length = std::size_t{bytes[pos]} << 8 | bytes[pos + 1];
        if (length < 2 || length > size - pos) break;
        pos += length;
        // Compressed data follows the header of a scan (0xDA); after other segments the next
        // marker comes directly. A progressive file has several scans, so the outer loop carries
        // on after each.
        if (marker != 0xDA) continue;
        // Entropy-coded data runs to the next marker that is not a stuffed byte or a restart.
        while (pos + 1 < size && !(bytes[pos] == 0xFF && bytes[pos + 1] != 0 &&
                                   !(bytes[pos + 1] >= 0xD0 && bytes[pos + 1] <= 0xD7))) {
            ++pos;
        }
        if (pos + 1 >= size) break;
    }
    return damaged(error, "cut short (no end-of-image marker)");
}

}  // namespace

bool decodeImage(std::string_view bytes, Image& image, std::string* error) {
    // The stb call below takes the size as an int.
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        if (error) *error = "empty or oversized data";
        return false;
    }
    // Data with neither signature skips the structure checks and is left to stb to judge.
    if (bytes.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8)) {
        if (!checkPng(bytes, error)) return false;
    } else if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
               static_cast<unsigned char>(bytes[1]) == 0xD8) {
        if (!checkJpeg(bytes, error)) return false;
    }
    int width = 0, height = 0, channels = 0;
    // The final 4 asks for RGBA whatever the file holds; `channels` receives the file's own count
    // and is not used.
    stbi_uc* pixels =
        stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                              static_cast<int>(bytes.size()), &width, &height, &channels, 4);
    if (!pixels) {
        if (error) *error = stbi_failure_reason() ? stbi_failure_reason() : "unreadable image";
        return false;
    }
    image.width = width;
    image.height = height;
    image.format = PixelFormat::RGBA8888;
    // The cast makes the whole product size_t. The pixels are copied because the buffer belongs to
    // stb and is freed next.
    image.rgba.assign(pixels, pixels + static_cast<std::size_t>(width) * height * 4);
    stbi_image_free(pixels);
    return true;
}

bool readImageFileSize(const std::string& path, int& width, int& height) {
    // Enough for any header before a JPEG's frame marker that the art pipeline writes.
    constexpr std::size_t kHeadBytes = 64 * 1024;
    std::string head;
    if (readRegularFileHead(path, kHeadBytes, &head) != FileReadStatus::Ok || head.empty())
        return false;
    int channels = 0;
    return stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(head.data()),
                                 static_cast<int>(head.size()), &width, &height, &channels) == 1 &&
           width > 0 && height > 0;
}

// The match is exact and case-sensitive; `format` keeps its value when nothing matches.
bool pixelFormatNamed(std::string_view name, PixelFormat& format) {
    constexpr std::pair<std::string_view, PixelFormat> kNames[] = {
        {"RGBA8888", PixelFormat::RGBA8888},
        {"RGBA4444", PixelFormat::RGBA4444},
        {"RGB565", PixelFormat::RGB565}};
    for (const auto& [known, value] : kNames) {
        if (name == known) {
            format = value;
            return true;
        }
    }
    return false;
}

namespace {
// The nearest of the levels 0..`top` to the 8-bit value `v`.
inline unsigned level(unsigned v, unsigned top) { return (v * top + 127) / 255; }
}  // namespace

void packImage(Image& image, PixelFormat format) {
    // An image already packed has two bytes a pixel, which the loop below would misread as RGBA.
    if (format == PixelFormat::RGBA8888 || image.format != PixelFormat::RGBA8888) return;
    const std::uint8_t* in = image.rgba.data();
    const std::size_t pixels = image.rgba.size() / 4;
    std::vector<std::uint8_t> packed(pixels * 2);
    auto* out = reinterpret_cast<std::uint16_t*>(packed.data());
    // For example, (255, 128, 0, 255) becomes levels 15, 8, 0, 15 or 0xF80F in RGBA4444, and 31,
    // 32, 0 or 0xFC00 in RGB565.
    for (std::size_t i = 0; i < pixels; ++i, in += 4) {
        // Rounding is monotonic, so premultiplied colour stays at or below its alpha.
        out[i] = format == PixelFormat::RGBA4444
                     ? static_cast<std::uint16_t>(level(in[0], 15) << 12 | level(in[1], 15) << 8 |
                                                  level(in[2], 15) << 4 | level(in[3], 15))
                     : static_cast<std::uint16_t>(level(in[0], 31) << 11 | level(in[1], 63) << 5 |
                                                  level(in[2], 31));
    }
    // Replaced only after the loop, since `in` points into the old buffer.
    image.rgba = std::move(packed);
    image.format = format;
}

void premultiplyAlpha(Image& image) {
    std::uint8_t* p = image.rgba.data();
    for (std::size_t i = 0, n = image.rgba.size(); i < n; i += 4) {
        unsigned a = p[i + 3];
        // Opaque pixels would come out unchanged. Otherwise 200 at alpha 128 gives (25600 + 127) /
        // 255 = 100, and no channel ends above its alpha.
        if (a == 255) continue;
        // Rounded, so that 255 * a / 255 stays exact at both ends.
        p[i] = static_cast<std::uint8_t>((p[i] * a + 127) / 255);
        p[i + 1] = static_cast<std::uint8_t>((p[i + 1] * a + 127) / 255);
        p[i + 2] = static_cast<std::uint8_t>((p[i + 2] * a + 127) / 255);
    }
}

namespace {
// Matches stb's write callback; `context` is the string being filled, and appending keeps the
// pieces in order if there are several.
void appendToString(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                               static_cast<std::size_t>(size));
}
}  // namespace

bool writePng(const std::string& path, int width, int height, const std::uint8_t* rgba) {
    std::string encoded;
    // Encoded in memory before the file is opened, so a failed encode does not truncate an
    // existing file.
    if (!stbi_write_png_to_func(appendToString, &encoded, width, height, 4, rgba, width * 4))
        return false;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(encoded.data(), static_cast<std::streamsize>(encoded.size()));
    return static_cast<bool>(out);
}

bool readWholeFile(const std::string& path, std::string& bytes) {
    return readRegularFile(path, kImageMaxFileBytes, &bytes) == FileReadStatus::Ok;
}

void flipRowsOpaque(std::uint8_t* rgba, int width, int height) {
    // A negative size cast to size_t would become huge, so it has to be turned away before the
    // casts.
    if (!rgba || width <= 0 || height <= 0) return;
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    for (std::size_t i = 3; i < stride * static_cast<std::size_t>(height); i += 4) rgba[i] = 255;
    std::vector<std::uint8_t> row(stride);
    // Swaps rows from both ends towards the middle through one spare row. With height 5, rows 0
    // and 4 then 1 and 3 trade places, and row 2 stays.
    for (int y = 0; y < height / 2; ++y) {
        std::uint8_t* a = rgba + static_cast<std::size_t>(y) * stride;
        std::uint8_t* b = rgba + static_cast<std::size_t>(height - 1 - y) * stride;
        std::copy(a, a + stride, row.data());
        std::copy(b, b + stride, a);
        std::copy(row.data(), row.data() + stride, b);
    }
}

}  // namespace engine
