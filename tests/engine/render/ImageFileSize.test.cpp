// The size read from an image file's header is the size its decode gives, and anything that is
// not a readable image file is refused at once.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/render/Image.h"

namespace fs = std::filesystem;

namespace {

const fs::path kSource = CF_SOURCE_DIR;

TEST(ImageFileSizeTest, HeaderSizeMatchesTheDecodedImage) {
    for (const char* name : {"resources/pages/play_0.png", "resources/home_back_1.jpg",
                             "tests/fixtures/render/tiles.jpg"}) {
        const std::string path = (kSource / name).string();
        std::string bytes;
        ASSERT_TRUE(engine::readWholeFile(path, bytes)) << name;
        engine::Image image;
        ASSERT_TRUE(engine::decodeImage(bytes, image, nullptr)) << name;
        int width = 0, height = 0;
        EXPECT_TRUE(engine::readImageFileSize(path, width, height)) << name;
        EXPECT_EQ(width, image.width) << name;
        EXPECT_EQ(height, image.height) << name;
    }
}

TEST(ImageFileSizeTest, RefusesWhatIsNotAnImageFile) {
    char pattern[] = "/tmp/cf-image-size-XXXXXX";
    const fs::path dir = ::mkdtemp(pattern);
    std::ofstream(dir / "notes.png") << "not an image at all";
    std::ofstream(dir / "empty.png");
    ASSERT_EQ(::mkfifo((dir / "pipe.png").c_str(), 0600), 0);
    for (const char* name : {"notes.png", "empty.png", "pipe.png", "missing.png", "."}) {
        int width = -1, height = -1;
        // A FIFO would block a plain read for ever.
        EXPECT_FALSE(engine::readImageFileSize((dir / name).string(), width, height)) << name;
    }
    fs::remove_all(dir);
}

}  // namespace
