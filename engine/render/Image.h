#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// How a texture's pixels are stored. The 16-bit ones halve a page's memory where its art
/// loses nothing visible to them (the art pipeline measures that when it bakes the page).
enum class PixelFormat { RGBA8888, RGBA4444, RGB565 };

/// Bytes one pixel of `format` takes.
constexpr std::size_t bytesPerPixel(PixelFormat format) {
    return format == PixelFormat::RGBA8888 ? 4 : 2;
}
/// The format named `name` ("RGBA8888", "RGBA4444", "RGB565"); false when it is none of them.
[[nodiscard]] bool pixelFormatNamed(std::string_view name, PixelFormat& format);

/// Decoded pixels, rows from the top: RGBA with 8 bits per channel, or after packImage one
/// native-endian 16-bit word a pixel, as GL's packed types take them.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    PixelFormat format = PixelFormat::RGBA8888;
    /// The host uploads these pixels itself (see setHostImages): `rgba` is empty.
    bool heldByHost = false;
};

/// Packs an RGBA8888 image into `format` in place, each channel rounded to its nearest level
/// (RGB565 drops alpha: only for opaque pictures). Nothing happens for RGBA8888 or an image
/// already packed.
void packImage(Image& image, PixelFormat format);

/// Decodes PNG or JPEG bytes into RGBA. Returns false and sets `error` when the data is not
/// an image it can read.
[[nodiscard]] bool decodeImage(std::string_view bytes, Image& image, std::string* error);
/// The pixel size of a PNG or JPEG file from its first bytes, without decoding it; false when
/// the file cannot be read as a regular file or its header is not one of those.
[[nodiscard]] bool readImageFileSize(const std::string& path, int& width, int& height);
/// Multiplies colour by alpha in place.
void premultiplyAlpha(Image& image);
/// Writes RGBA rows (top first) as a PNG file. Returns false when the file cannot be written.
bool writePng(const std::string& path, int width, int height, const std::uint8_t* rgba);
/// Largest image file that is read: far above the shipped atlas pages (about a megabyte).
constexpr std::size_t kImageMaxFileBytes = 64u * 1024u * 1024u;
/// Turns RGBA rows read from GL (bottom row first) into an image (top row first), opaque as
/// a screen shows it whatever alpha the frame holds. In place.
void flipRowsOpaque(std::uint8_t* rgba, int width, int height);
/// Reads a whole regular file of at most kImageMaxFileBytes; false when it cannot be read.
[[nodiscard]] bool readWholeFile(const std::string& path, std::string& bytes);

}  // namespace engine
