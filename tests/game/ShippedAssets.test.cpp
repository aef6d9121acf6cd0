// Every asset the game names exists and loads through the engine: the file names among the
// string literals of the game and host code (numbered patterns expanded over the ranges the
// code uses), every file name in the shipped tables, and every entry of the bake's manifest.
// Images load as textures or regions of the indexed atlas pages, atlas frames resolve from
// their sheets, every text the code and tables hold has its glyphs in the bundled font, the
// bitmap fonts have every character their labels show, and sounds decode through SDL2_mixer.
#include <SDL.h>
#include <SDL_mixer.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "PiecesTestSupport.h"
#include "engine/base/Array.h"
#include "engine/base/Boxes.h"
#include "engine/base/Dictionary.h"
#include "engine/io/FileUtils.h"
#include "engine/io/PropertyList.h"
#include "engine/render/AtlasFile.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/text/BMFontConfiguration.h"
#include "engine/text/LabelBMFont.h"
#include "engine/text/TextRasterizer.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Numbered names the code builds with "%d", and the numbers it fills in (a second "%d"
// takes the second range).
struct NumberedPattern {
    const char* pattern;
    int first;
    int last;
    int secondFirst = 0;
    int secondLast = 0;
};
const NumberedPattern kNumberedPatterns[] = {
    {"mask_%d.png", 1, 5},                    // GameTransitionMask: kMaskCount masks
    {"status_time_effect_%d.png", 1, 9},      // GamePlayStatusView: the ring
    {"status_flash_effect_%d.png", 1, 7},     // GamePlayStatusView: the flash
    {"color_add_time_point_%d.png", 1, 5},    // GamePlayTimeProgressBar: the refill marker
    {"effect_star2_%d.png", 1, 5},            // GamePlayStarEffect: type 1
    {"effect_star_%d.png", 1, 6},             // GamePlayStarEffect: type 0
    {"seedling_carrot_effect_%d.mp3", 1, 3},  // GamePlayLayer, GameTeachingLayer: pull-out sounds
    {"mature_carrot_effect_%d.mp3", 1, 4},
    {"wither_carrot_effect_%d.mp3", 1, 3},
    {"game_help_%d.jpg", 0, 0},  // GameHelpLayer: its one page
    // The five rank groups' emblems (GameLocalRankingCell, GameLocalRankingLayer) and their
    // 17 unlock frames (GameRankGroupEffects).
    {"local_rank_group_%d_icon.png", 0, 4},
    {"local_rank_group_%d_gray_icon.png", 0, 4},
    {"local_rank_group_%d_unlock_icon.png", 0, 4},
    {"local_rank_group_%d_lock_icon.png", 0, 4},
    {"local_rank_group_%d_unlock_animate_%d.png", 0, 4, 1, 17},
    {"add_time_item_effect_%d.png", 1, 9},    // GameTimeTeachingLayer: the use flash
    {"play_item_snail_logo_%d.png", 1, 2},    // GameItemTeachingLayer: the snail's bubble
    {"play_item_snail_effect_%d.png", 1, 9},  // GameItemTeachingLayer: the hit burst
};

// What bitmap-font labels are asked to show: counts and scores in "score.fnt"; the combo
// ("C %d") and the status count in "combofont.fnt".
const std::pair<const char*, const char*> kBitmapFontTexts[] = {
    {"score.fnt", "0123456789"},
    {"combofont.fnt", "C 0123456789"},
};

// The game's own code: the engine's gallery draws the engine's test fixtures, not shipped art.
const char* const kCodeFolders[] = {"classes", "platform"};
const char* const kSkippedFolders[] = {"platform/gallery"};

struct Literal {
    std::string text;
    std::string where;  // file:line
};

std::string unescape(const std::string& body) {
    std::string out;
    for (std::size_t i = 0; i < body.size(); ++i) {
        if (body[i] != '\\' || i + 1 == body.size()) {
            out += body[i];
            continue;
        }
        char c = body[++i];
        out += c == 'n' ? '\n' : c == 't' ? '\t' : c;
    }
    return out;
}

// String literals of one C++ source, outside comments and character literals.
void literalsOf(const fs::path& file, const std::string& shown, std::vector<Literal>& out) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    int line = 1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\n') {
            ++line;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            while (i < text.size() && text[i] != '\n') ++i;
            ++line;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            for (i += 2; i + 1 < text.size() && !(text[i] == '*' && text[i + 1] == '/'); ++i) {
                if (text[i] == '\n') ++line;
            }
            ++i;
        } else if (c == '\'') {
            for (++i; i < text.size() && text[i] != '\''; ++i) {
                if (text[i] == '\\') ++i;
            }
        } else if (c == '"') {
            std::string body;
            for (++i; i < text.size() && text[i] != '"' && text[i] != '\n'; ++i) {
                if (text[i] == '\\' && i + 1 < text.size()) body += text[i++];
                body += text[i];
            }
            out.push_back({unescape(body), shown + ":" + std::to_string(line)});
        }
    }
}

const std::vector<Literal>& codeLiterals() {
    static const std::vector<Literal> literals = [] {
        std::vector<Literal> out;
        const fs::path root(CF_SOURCE_DIR);
        for (const char* folder : kCodeFolders) {
            for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
                const std::string rel = fs::relative(entry.path(), root).generic_string();
                bool skipped = false;
                for (const char* skip : kSkippedFolders) {
                    skipped = skipped || rel.rfind(std::string(skip) + "/", 0) == 0;
                }
                const std::string ext = entry.path().extension().string();
                if (skipped || !entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
                literalsOf(entry.path(), rel, out);
            }
        }
        return out;
    }();
    return literals;
}

bool isAssetName(const std::string& text) {
    static const std::regex name(R"(^[A-Za-z0-9_./%-]+\.(png|jpg|plist|fnt|mp3|ttf)$)");
    return std::regex_match(text, name);
}

bool endsWith(const std::string& text, const char* tail) {
    const std::string t(tail);
    return text.size() >= t.size() && text.compare(text.size() - t.size(), t.size(), t) == 0;
}

// Every text leaf (and key) of a property list.
void textsOf(Object* node, std::vector<std::string>& out) {
    if (auto* text = dynamic_cast<String*>(node)) {
        out.push_back(text->getString());
    } else if (auto* array = dynamic_cast<Array*>(node)) {
        for (const auto& item : *array) textsOf(item.get(), out);
    } else if (auto* dict = dynamic_cast<Dictionary*>(node)) {
        for (const auto& entry : *dict) {
            out.push_back(entry.first);
            textsOf(entry.second.get(), out);
        }
    }
}

Dictionary* readPlist(const std::string& name) {
    const std::string path = FileUtils::getInstance().fullPathForFilename(name);
    return path.empty() ? nullptr : dictionaryWithContentsOfFile(path);
}

struct ManifestRow {
    std::string name, kind, holder;
};

std::vector<ManifestRow> manifest() {
    std::vector<ManifestRow> rows;
    std::ifstream in(fs::path(CF_SOURCE_DIR) / "assets/manifest.txt");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::stringstream fields(line);
        ManifestRow row;
        std::getline(fields, row.name, '\t');
        std::getline(fields, row.kind, '\t');
        std::getline(fields, row.holder, '\t');
        rows.push_back(row);
    }
    return rows;
}

// The mixer on the dummy audio driver, open for the whole process.
bool mixerOpen() {
    static const bool open = [] {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        Mix_Init(MIX_INIT_MP3);
        return Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0;
    }();
    return open;
}

class ShippedAssetsTest : public pieces_test::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        FileUtils& files = FileUtils::getInstance();
        files.removeAllSearchPaths();
        files.addSearchPath("resources");
        files.addSearchPath("resources/rankicon");
        // Start-up indexes every page the page index lists.
        Dictionary* index = readPlist("pages/index.plist");
        ASSERT_NE(index, nullptr) << "pages/index.plist";
        Array* pages = index->valueForKey<Array>("pages");
        ASSERT_NE(pages, nullptr) << "pages/index.plist has no page list";
        for (const auto& page : *pages) {
            auto* name = dynamic_cast<String*>(page.get());
            ASSERT_NE(name, nullptr);
            EXPECT_TRUE(TextureCache::getInstance()->addImageRegionIndex(name->getString()))
                << name->getString();
        }
    }

    // Loads one named asset the way the game would; "" when it loads, else why not.
    std::string load(const std::string& name, const std::string& kind = "") {
        const std::string path = FileUtils::getInstance().fullPathForFilename(name);
        if (endsWith(name, ".plist")) {
            Dictionary* root = path.empty() ? nullptr : dictionaryWithContentsOfFile(path);
            if (!root) return "missing or not a property list";
            if (root->valueForKey<Dictionary>("frames") &&
                !SpriteFrameCache::getInstance()->addSpriteFramesWithFile(name)) {
                return "atlas does not load";
            }
            return "";
        }
        if (endsWith(name, ".png") || endsWith(name, ".jpg")) {
            SpriteFrame* region = TextureCache::getInstance()->regionForImage(name);
            if (!region) region = SpriteFrameCache::getInstance()->spriteFrameByName(name);
            if (region) return region->getTexture() ? "" : "region without a texture";
            if (kind == "frame") return "not a frame of its atlas";
            if (path.empty()) return "missing (no file, region or frame of that name)";
            return TextureCache::getInstance()->addImage(name) ? "" : "does not decode";
        }
        if (endsWith(name, ".fnt")) {
            const BMFontConfiguration* font = BMFontConfiguration::forFile(name);
            if (!font) return "missing or malformed";
            for (const auto& page : font->pages) {
                if (!page.texture) return "page does not load";
            }
            return "";
        }
        if (path.empty()) return "missing";
        if (endsWith(name, ".ttf")) {
            FT_Library library = nullptr;
            FT_Face face = nullptr;
            bool ok = FT_Init_FreeType(&library) == 0 &&
                      FT_New_Face(library, path.c_str(), 0, &face) == 0;
            if (face) FT_Done_Face(face);
            if (library) FT_Done_FreeType(library);
            return ok ? "" : "FreeType cannot open it";
        }
        if (endsWith(name, ".mp3")) {
            if (!mixerOpen()) return std::string("no mixer: ") + Mix_GetError();
            if (kind == "music") {
                Mix_Music* music = Mix_LoadMUS(path.c_str());
                if (!music) return std::string("does not decode as music: ") + Mix_GetError();
                Mix_FreeMusic(music);
            } else {
                Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
                if (!chunk) return std::string("does not decode: ") + Mix_GetError();
                bool empty = chunk->alen == 0;
                Mix_FreeChunk(chunk);
                if (empty) return "decodes to no samples";
            }
            return "";
        }
        return "unknown kind of file";
    }
};

// The start-up reads the compact page index while it agrees with the lists: it must say what
// the lists say, frame for frame, and how each file is stored as the index says.
TEST_F(ShippedAssetsTest, TheCompactPageIndexSaysWhatTheIndexAndItsListsSay) {
    CompactPageIndex compact;
    std::string why;
    ASSERT_TRUE(readCompactPageIndex("pages/index.compact", compact, why))
        << why << " (run tools/bake-assets.sh)";
    Dictionary* index = readPlist("pages/index.plist");
    ASSERT_NE(index, nullptr);
    std::vector<std::pair<std::string, std::string>> formats;
    if (auto* listed = index->valueForKey<Dictionary>("formats"))
        for (const auto& entry : *listed)
            formats.emplace_back(entry.first,
                                 dynamic_cast<String*>(entry.second.get())->getString());
    std::sort(formats.begin(), formats.end());
    EXPECT_EQ(compact.formats, formats);
    std::vector<std::string> lists;
    for (const auto& page : *index->valueForKey<Array>("pages"))
        lists.push_back(dynamic_cast<String*>(page.get())->getString());
    std::vector<AtlasFile> atlases;
    std::vector<bool> read;
    readAtlasFiles(lists, atlases, read);
    ASSERT_EQ(compact.atlases.size(), atlases.size());
    auto byName = [](const AtlasFrame& a, const AtlasFrame& b) { return a.name < b.name; };
    for (std::size_t i = 0; i < atlases.size(); ++i) {
        AtlasFile& fromList = atlases[i];
        AtlasFile& fromCompact = compact.atlases[i];
        ASSERT_TRUE(read[i]) << lists[i];
        EXPECT_EQ(fromCompact.pageFile, fromList.pageFile) << lists[i];
        EXPECT_EQ(fromCompact.pageAlpha, fromList.pageAlpha) << lists[i];
        ASSERT_EQ(fromCompact.frames.size(), fromList.frames.size()) << lists[i];
        std::sort(fromList.frames.begin(), fromList.frames.end(), byName);
        std::sort(fromCompact.frames.begin(), fromCompact.frames.end(), byName);
        for (std::size_t k = 0; k < fromList.frames.size(); ++k) {
            const AtlasFrame& a = fromCompact.frames[k];
            const AtlasFrame& b = fromList.frames[k];
            EXPECT_TRUE(a.name == b.name && a.rect == b.rect && a.rotated == b.rotated &&
                        a.offset == b.offset && a.sourceSize == b.sourceSize)
                << lists[i] << ": " << b.name;
        }
    }
}

TEST_F(ShippedAssetsTest, AMissingAssetFailsWithItsName) {
    pieces_test::LogCapture log;
    for (const char* name : {"no_such_picture.png", "no_such_sheet.plist", "no_such_font.fnt",
                             "no_such_sound.mp3", "fonts/no_such.ttf"}) {
        EXPECT_NE(load(name), "") << name;
    }
}

// Every file name in the code and the tables, and every manifest entry, loads; every name
// the code and tables use is one the bake makes (or a table).
TEST_F(ShippedAssetsTest, EveryNamedAssetLoads) {
    pieces_test::LogCapture log;
    std::map<std::string, std::string> named;  // name -> who names it
    std::set<std::string> tables;
    std::set<std::string> indexes;
    for (const Literal& literal : codeLiterals()) {
        if (!isAssetName(literal.text)) continue;
        if (literal.text.find('%') == std::string::npos) {
            named.emplace(literal.text, literal.where);
            continue;
        }
        bool known = false;
        for (const NumberedPattern& p : kNumberedPatterns) {
            if (literal.text != p.pattern) continue;
            known = true;
            for (int i = p.first; i <= p.last; ++i) {
                for (int j = p.secondFirst; j <= p.secondLast; ++j) {
                    char name[128];
                    std::snprintf(name, sizeof name, p.pattern, i, j);
                    named.emplace(name, literal.where + " (" + p.pattern + ")");
                }
            }
        }
        EXPECT_TRUE(known) << literal.where << ": the numbers of \"" << literal.text
                           << "\" are not known to this test";
    }
    for (const auto& [name, where] : named) {
        if (!endsWith(name, ".plist")) continue;
        Dictionary* root = readPlist(name);
        // Atlases and the page index (checked above) are not tables.
        if (root && root->valueForKey<Array>("pages")) indexes.insert(name);
        if (!root || root->valueForKey<Dictionary>("frames") || root->valueForKey<Array>("pages"))
            continue;
        tables.insert(name);
    }
    ASSERT_FALSE(tables.empty()) << "the code names no table";
    // Sheets first, so frames named by the tables resolve.
    std::map<std::string, std::string> fromTables;
    for (const std::string& table : tables) {
        std::vector<std::string> texts;
        textsOf(readPlist(table), texts);
        for (const std::string& text : texts) {
            if (isAssetName(text)) fromTables.emplace(text, "table " + table);
        }
    }
    std::map<std::string, std::string> kinds;
    for (const ManifestRow& row : manifest()) kinds[row.name] = row.kind;
    ASSERT_GT(kinds.size(), 100u) << "assets/manifest.txt is missing or nearly empty";

    for (auto* source : {&named, &fromTables}) {
        for (const auto& [name, where] : *source) {
            if (!tables.count(name) && !indexes.count(name) && !kinds.count(name)) {
                ADD_FAILURE() << name << " (named by " << where
                              << ") is not in assets/manifest.txt";
            }
        }
    }
    auto check = [&](const std::string& name, const std::string& where) {
        std::string kind = kinds.count(name) ? kinds[name] : "";
        std::string problem = load(name, kind);
        if (!problem.empty()) ADD_FAILURE() << name << " (named by " << where << "): " << problem;
    };
    for (auto* source : {&named, &fromTables}) {
        for (const auto& [name, where] : *source) {
            if (endsWith(name, ".plist")) check(name, where);
        }
    }
    for (const ManifestRow& row : manifest()) {
        if (row.kind == "atlas") check(row.name, "assets/manifest.txt");
    }
    for (auto* source : {&named, &fromTables}) {
        for (const auto& [name, where] : *source) {
            if (!endsWith(name, ".plist")) check(name, where);
        }
    }
    for (const ManifestRow& row : manifest()) {
        if (row.kind != "atlas") check(row.name, "assets/manifest.txt");
    }
}

// Every character of every text in the code, the tables and the UI string list has a glyph
// in the bundled font; every character a bitmap-font label shows is in its font.
TEST_F(ShippedAssetsTest, EveryTextHasItsGlyphs) {
    std::vector<std::pair<std::string, std::string>> texts;  // text, where
    for (const Literal& literal : codeLiterals()) texts.emplace_back(literal.text, literal.where);
    for (const fs::directory_entry& entry :
         fs::directory_iterator(fs::path(CF_SOURCE_DIR) / "resources")) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".plist") continue;
        Dictionary* root = readPlist(name);
        if (!root || root->valueForKey<Dictionary>("frames")) continue;
        std::vector<std::string> leaves;
        textsOf(root, leaves);
        for (const std::string& text : leaves) texts.emplace_back(text, "table " + name);
    }
    {
        std::ifstream in(fs::path(CF_SOURCE_DIR) / "assets/font-strings.txt");
        std::string line;
        int number = 0;
        while (std::getline(in, line)) {
            ++number;
            if (!line.empty() && line[0] != '#') {
                texts.emplace_back(line, "assets/font-strings.txt:" + std::to_string(number));
            }
        }
    }
    ASSERT_GT(texts.size(), 100u);

    const std::string path = FileUtils::getInstance().fullPathForFilename("fonts/default.ttf");
    ASSERT_FALSE(path.empty()) << "fonts/default.ttf is missing";
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    FT_Face face = nullptr;
    ASSERT_EQ(FT_New_Face(library, path.c_str(), 0, &face), 0) << path;
    std::size_t chinese = 0;
    for (const auto& [text, where] : texts) {
        std::string missing;
        for (char32_t c : decodeUtf8(text)) {
            if (c < 0x20 || c == 0x7f) continue;  // line breaks and tabs are not drawn
            if (c >= 0x4e00 && c <= 0x9fff) ++chinese;
            if (FT_Get_Char_Index(face, c) == 0) {
                char code[16];
                std::snprintf(code, sizeof code, " U+%04X", static_cast<unsigned>(c));
                missing += code;
            }
        }
        if (!missing.empty()) {
            ADD_FAILURE() << where << ": \"" << text << "\" has no glyph for" << missing
                          << " in fonts/default.ttf";
        }
    }
    EXPECT_GT(chinese, 0u) << "no Chinese text was checked";
    FT_Done_Face(face);
    FT_Done_FreeType(library);

    for (const auto& [fnt, shown] : kBitmapFontTexts) {
        const BMFontConfiguration* font = BMFontConfiguration::forFile(fnt);
        ASSERT_NE(font, nullptr) << fnt;
        for (char32_t c : decodeUtf8(shown)) {
            EXPECT_TRUE(font->glyphs.count(c))
                << fnt << " has no glyph for '" << static_cast<char>(c) << "'";
        }
        EXPECT_NE(LabelBMFont::create(shown, fnt), nullptr) << fnt;
    }
}

}  // namespace
