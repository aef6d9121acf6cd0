/*
 * Judges a sound file by its structure without decoding any audio. checkSoundFile() picks a walker
 * from the first bytes; the MP3 and WAV walkers then hop from one header to the next by the length
 * found there, and a hop that passes the end, or in an MP3 misses the next header, means damage.
 * Failures return through fail(), which stores the reason and gives false in one statement.
 */
#include "engine/audio/SoundFileCheck.h"

#include <cstdint>

namespace engine {

namespace {

// problem may be null when the caller wants no reason.
bool fail(std::string* problem, const std::string& text) {
    if (problem) *problem = text;
    return false;
}

// Widened to unsigned before shifting, since a byte of 0x80 or more shifted by 24 would overflow
// int. 00 00 01 2C gives 300.
std::uint32_t bigEndian32(const unsigned char* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

std::uint32_t littleEndian32(const unsigned char* p) {
    return std::uint32_t{p[3]} << 24 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0];
}

struct Mp3Frame {
    std::size_t length = 0;  // 0: free format, the length cannot be told from the header
    std::size_t sideInfo = 0;
};

// Parses the four header bytes of an MPEG audio frame; false when they are not one.
bool parseMp3Header(const unsigned char* h, Mp3Frame* frame) {
    // Indexed by MPEG 1 or not, layer - 1 and the header's four-bit index. Entry 0 means free
    // format; index 15 is refused before the lookup, so 15 columns are enough.
    static const int kBitrates[2][3][15] = {
        // MPEG 1: layer I, II, III (kbit/s)
        {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
         {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
         {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
        // MPEG 2 and 2.5
        {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}}};
    static const int kRates[4][3] = {
        {11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}};
    if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0) return false;
    int version = (h[1] >> 3) & 3;  // 0: 2.5, 1: reserved, 2: 2, 3: 1
    int layerBits = (h[1] >> 1) & 3;
    int bitrateIndex = h[2] >> 4;
    int rateIndex = (h[2] >> 2) & 3;
    // Reserved values leave here, which keeps the table indexes in range and rate above zero for
    // the divisions below.
    if (version == 1 || layerBits == 0 || bitrateIndex == 15 || rateIndex == 3) return false;
    int layer = 4 - layerBits;  // 1, 2 or 3
    bool mpeg1 = version == 3;
    int rate = kRates[version][rateIndex];
    int padding = (h[2] >> 1) & 1;
    bool mono = (h[3] >> 6) == 3;
    frame->sideInfo = mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17);
    int bitrate = kBitrates[mpeg1 ? 0 : 1][layer - 1][bitrateIndex] * 1000;
    if (bitrate == 0) {
        frame->length = 0;
    } else if (layer == 1) {
        frame->length = static_cast<std::size_t>((12 * bitrate / rate + padding) * 4);
    } else {
        int factor = (layer == 3 && !mpeg1) ? 72 : 144;
        // FF FB 90 00 is MPEG 1 layer III at 128 kbit/s and 44100 Hz: 144 * 128000 / 44100 gives
        // 417 bytes after integer division, or 418 with the padding bit set.
        frame->length = static_cast<std::size_t>(factor * bitrate / rate + padding);
    }
    return true;
}

bool checkMp3(std::string_view data, std::string* problem) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    std::size_t size = data.size();
    std::size_t pos = 0;
    if (size >= 10 && data.substr(0, 3) == "ID3") {
        for (int i = 6; i < 10; ++i) {
            if (bytes[i] & 0x80) return fail(problem, "its ID3 tag header is damaged");
        }
        // The tag size holds seven bits per byte: 00 00 02 01 is 2 * 128 + 1 = 257, so frames
        // start at 267, or at 277 when the footer flag is set.
        std::size_t tag = std::size_t{bytes[6]} << 21 | std::size_t{bytes[7]} << 14 |
                          std::size_t{bytes[8]} << 7 | bytes[9];
        pos = 10 + tag + ((bytes[5] & 0x10) ? 10 : 0);
        if (pos > size) return fail(problem, "it is cut short inside its ID3 tag");
    }
    std::size_t frames = 0;
    std::uint32_t announced = 0;
    bool hasCount = false;
    while (pos < size) {
        std::size_t left = size - pos;
        // An ID3v1 tag may close the file.
        if (left == 128 && data.substr(pos, 3) == "TAG") break;
        Mp3Frame frame;
        if (left < 4 || !parseMp3Header(bytes + pos, &frame)) {
            return fail(problem, frames == 0 ? "it holds no MP3 frame"
                                             : "it is damaged at byte " + std::to_string(pos) +
                                                   " (no frame header there)");
        }
        if (frame.length == 0) return true;  // free format: leave it to the decoder
        if (frame.length > left) {
            return fail(problem, "it is cut short: frame " + std::to_string(frames + 1) +
                                     " needs " + std::to_string(frame.length) + " bytes, " +
                                     std::to_string(left) + " are left");
        }
        if (frames == 0) {
            // The encoder's tag frame ("Xing" or "Info") may tell how many frames follow.
            std::size_t at = pos + 4 + frame.sideInfo;
            // In an MPEG 1 stereo frame the tag sits 4 + 32 = 36 bytes in. Name, flags and count
            // need twelve bytes, and the lowest flag bit tells whether the count is there.
            if (at + 12 <= pos + frame.length &&
                (data.substr(at, 4) == "Xing" || data.substr(at, 4) == "Info") &&
                (bytes[at + 7] & 1)) {
                hasCount = true;
                announced = bigEndian32(bytes + at + 8);
            }
        }
        ++frames;
        pos += frame.length;
    }
    if (frames == 0) return fail(problem, "it holds no MP3 frame");
    // The tag frame itself is not counted by the encoder.
    if (hasCount && announced != frames - 1) {
        // A walk of 101 frames with 150 announced reports 100 against 150, which catches a file
        // cut exactly between two frames.
        return fail(problem, "it holds " + std::to_string(frames - 1) +
                                 " audio frames where its header announces " +
                                 std::to_string(announced) + " (cut short?)");
    }
    return true;
}

bool checkWav(std::string_view data, std::string* problem) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    if (data.size() < 12 || data.substr(8, 4) != "WAVE") return fail(problem, "not a WAVE file");
    std::size_t pos = 12;
    bool sawData = false;
    while (pos + 8 <= data.size()) {
        std::size_t length = littleEndian32(bytes + pos + 4);
        // The loop condition guarantees that pos + 8 fits, so this subtraction cannot wrap below
        // zero.
        if (length > data.size() - pos - 8) {
            return fail(problem, "it is cut short: chunk \"" + std::string(data.substr(pos, 4)) +
                                     "\" runs past the end");
        }
        if (data.substr(pos, 4) == "data") sawData = true;
        // Chunks are padded to an even size: length 5 moves pos by 14.
        pos += 8 + length + (length & 1);
    }
    if (!sawData) return fail(problem, "it holds no data chunk");
    return true;
}

}  // namespace

bool checkSoundFile(std::string_view bytes, std::string* problem) {
    if (bytes.empty()) return fail(problem, "the file is empty");
    // MP3 comes last because it has no single opening mark: the data may begin with a tag or
    // directly with a frame.
    if (bytes.substr(0, 4) == "RIFF") return checkWav(bytes, problem);
    if (bytes.substr(0, 4) == "OggS") return true;
    return checkMp3(bytes, problem);
}

}  // namespace engine
