// Damaged art, fonts and sounds are caught when loaded, with one error naming the file,
// rather than showing blank glyphs, grey rows or silence later.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/audio/RecordingSoundBackend.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/io/FileUtils.h"
#include "engine/io/LogCapture.h"
#include "engine/render/Image.h"
#include "engine/text/BMFontConfiguration.h"
#include "engine/text/TextRasterizer.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty string, not an exception.
std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// Gives each test an empty temporary folder as the resource root, so that damaged copies are found
// by bare name and the real resources stay untouched.
class DamagedAssetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/cf-damaged-XXXXXX";
        m_dir = ::mkdtemp(pattern);
        // FileUtils is shared by the whole process; the old root is kept so that TearDown can put
        // it back for the tests that follow.
        m_savedRoot = engine::FileUtils::getInstance().getResourceRoot();
        engine::FileUtils::getInstance().setResourceRoot(m_dir.string());
    }
    void TearDown() override {
        engine::FileUtils::getInstance().setResourceRoot(m_savedRoot);
        fs::remove_all(m_dir);
    }
    // A copy of `source` cut to a third of its size, under `name`.
    fs::path cutCopy(const fs::path& source, const std::string& name) {
        std::string bytes = readAll(source);
        // The temporary stream closes at the end of this statement, so the copy is fully on disk
        // before its path is returned.
        std::ofstream(m_dir / name, std::ios::binary) << bytes.substr(0, bytes.size() / 3);
        return m_dir / name;
    }

    fs::path m_dir;
    std::string m_savedRoot;
};

const fs::path kSource = CF_SOURCE_DIR;

TEST_F(DamagedAssetsTest, ImagesCutShortOrAlteredFailToDecode) {
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"png cut", readAll(kSource / "resources/pages/play_0.png").substr(0, 200000)},
        {"png one byte changed",
         [] {
             std::string s = readAll(kSource / "tests/fixtures/render/carrot.png");
             // Flips a single bit and keeps the length, so a check for a short file would not
             // notice; PNG's chunk checksums can.
             s[s.size() / 2] ^= 0x20;
             return s;
         }()},
        {"jpeg cut",
         [] {
             std::string s = readAll(kSource / "tests/fixtures/render/tiles.jpg");
             // Keeps the first two thirds: the data still starts as a JPEG but stops before its
             // end.
             return s.substr(0, s.size() * 2 / 3);
         }()},
    };
    for (const Case& c : cases) {
        engine::Image image;
        std::string error;
        EXPECT_FALSE(engine::decodeImage(c.bytes, image, &error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
    // The same two files uncut must decode, which shows that the failures above come from the
    // damage and not from the path or the format.
    for (const char* whole : {"resources/pages/play_0.png", "tests/fixtures/render/tiles.jpg"}) {
        engine::Image image;
        std::string error;
        EXPECT_TRUE(engine::decodeImage(readAll(kSource / whole), image, &error)) << error;
    }
}

TEST_F(DamagedAssetsTest, AFontCutToAThirdIsReportedOnceNamingIt) {
    fs::path font = cutCopy(kSource / "resources/fonts/default.ttf", "cut.ttf");
    testing_io::LogCapture log;
    engine::TextBitmap bitmap;
    // Three attempts may log only one error, so the failure has to be remembered for this font
    // rather than reported at each use.
    for (int attempt = 0; attempt < 3; ++attempt) {
        EXPECT_FALSE(engine::rasterizeText("萝卜", font.string(), 24, {},
                                           engine::TextAlignment::Left,
                                           engine::VerticalTextAlignment::Top, bitmap));
    }
    // The count is asserted first because the next check reads the first error.
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_NE(log.errors()[0].find(font.string() + "\" is damaged: it is cut short"),
              std::string::npos)
        << log.errors()[0];
    // The same text with the whole font still works, so the earlier failures have not disabled
    // text drawing in general.
    EXPECT_TRUE(engine::rasterizeText("萝卜", (kSource / "resources/fonts/default.ttf").string(),
                                      24, {}, engine::TextAlignment::Left,
                                      engine::VerticalTextAlignment::Top, bitmap));
}

TEST_F(DamagedAssetsTest, ABitmapFontMissingLinesIsRefused) {
    std::string text = readAll(kSource / "resources/score.fnt");
    // Cuts at the start of the last "char " line and keeps the newline before it: "char A\nchar
    // B\n" becomes "char A\n". The lines that remain are all intact, so the loss cannot be seen
    // from a broken line.
    std::string cut = text.substr(0, text.rfind("\nchar ") + 1);  // the last glyph lost
    testing_io::LogCapture log;
    engine::BMFontConfiguration font;
    EXPECT_FALSE(font.parse(cut, "score.fnt"));
    EXPECT_TRUE(log.contains("\"score.fnt\"")) << (log.errors().empty() ? "" : log.errors()[0]);
    engine::BMFontConfiguration whole;
    EXPECT_TRUE(whole.parse(text, "score.fnt"));
}

TEST_F(DamagedAssetsTest, ASoundCutToAThirdIsReportedOnceAndNeverPlayed) {
    cutCopy(kSource / "resources/timeup_effect.mp3", "cut.mp3");
    cutCopy(kSource / "resources/albumBack.mp3", "music.mp3");
    engine::SoundEngine sound;
    auto recorder = std::make_unique<engine::RecordingSoundBackend>();
    // The engine takes ownership of the backend below, so this plain pointer is kept to query it
    // and is valid only while the engine holds it.
    engine::RecordingSoundBackend* calls = recorder.get();
    sound.setBackend(std::move(recorder));
    // Drops whatever setting the backend recorded, so that the later check sees only calls caused
    // by playing.
    calls->takeCalls();
    testing_io::LogCapture log;
    for (int attempt = 0; attempt < 3; ++attempt) {
        // An effect that cannot play returns 0 in place of a sound id.
        EXPECT_EQ(sound.playEffect("cut.mp3"), 0u);
        sound.playBackgroundMusic("music.mp3", true);
    }
    // Neither file may reach the backend, not even on the first attempt.
    EXPECT_TRUE(calls->takeCalls().empty());
    // Six play calls on two files give two errors, one for each file.
    ASSERT_EQ(log.errors().size(), 2u);
    EXPECT_TRUE(log.contains((m_dir / "cut.mp3").string() + "' is damaged"));
    EXPECT_TRUE(log.contains((m_dir / "music.mp3").string() + "' is damaged"));
}

}  // namespace
