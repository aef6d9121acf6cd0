// Page decoders on the shipped atlas pages, in one run: stb_image (the engine's) against
// libpng's simplified API, each decoding every page to RGBA from bytes already in memory;
// milliseconds for the whole set, median of interleaved rounds. libspng is not packaged for
// this machine's Debian release, so it is not in the comparison.
//
//   build/release/bench/bench_decode [rounds]
#include <png.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/Image.h"

namespace {

double nowMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

bool decodeWithLibpng(const std::string& bytes, std::vector<unsigned char>& out, int& w, int& h) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return false;
    image.format = PNG_FORMAT_RGBA;
    out.resize(PNG_IMAGE_SIZE(image));
    w = static_cast<int>(image.width);
    h = static_cast<int>(image.height);
    const bool ok = png_image_finish_read(&image, nullptr, out.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = std::max(3, argc > 1 ? std::atoi(argv[1]) : 7);
    std::vector<std::string> pages;
    std::size_t bytes = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(CF_SOURCE_DIR) + "/resources/pages")) {
        if (entry.path().extension() != ".png") continue;
        std::string data;
        if (!engine::readWholeFile(entry.path().string(), data)) return 1;
        bytes += data.size();
        pages.push_back(std::move(data));
    }
    std::vector<double> stb, libpng;
    std::size_t pixels = 0;
    for (int r = 0; r < rounds; ++r) {
        double start = nowMs();
        pixels = 0;
        for (const std::string& page : pages) {
            engine::Image image;
            if (!engine::decodeImage(page, image, nullptr)) return 1;
            pixels += image.rgba.size() / 4;
        }
        stb.push_back(nowMs() - start);
        start = nowMs();
        for (const std::string& page : pages) {
            std::vector<unsigned char> out;
            int w = 0, h = 0;
            if (!decodeWithLibpng(page, out, w, h)) return 1;
        }
        libpng.push_back(nowMs() - start);
    }
    std::sort(stb.begin(), stb.end());
    std::sort(libpng.begin(), libpng.end());
    std::printf("%zu shipped pages, %.1f MB of PNG, %.1f Mpixels; median of %d rounds:\n",
                pages.size(), static_cast<double>(bytes) / 1e6, static_cast<double>(pixels) / 1e6,
                rounds);
    std::printf("  stb_image  %8.1f ms\n  libpng     %8.1f ms\n", stb[stb.size() / 2],
                libpng[libpng.size() / 2]);
    return 0;
}
