#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Decoded pixels: RGBA, 8 bits per channel, rows from the top.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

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
