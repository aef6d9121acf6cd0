/*
 * Checks the property list reader, both from text in memory and from files, against fixtures,
 * hand-written edge cases and the fuzzer's corpus. A successful parse gives a tree of Dictionary,
 * Array and String objects, where numbers and booleans are String objects too; a failed one gives
 * null and a reason, which the file functions log together with the path. Whole trees are compared
 * by flattening them to text, one line per node. Every fixture test runs inside its own
 * autorelease pool, so results must not be kept past the end of a test.
 */
#include "engine/io/PropertyList.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Boxes.h"
#include "engine/base/Dictionary.h"
#include "engine/io/LogCapture.h"
#include "fuzz/PlistFuzzEntry.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

const fs::path kFixtures = fs::path(CF_SOURCE_DIR) / "tests/fixtures/plist";

// Reads in binary so that the bytes compare exactly. A file that cannot be opened gives an empty
// string, which can't match a flattened tree, as that has at least one line.
std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// Keeps each leaf's text on one line and free of tabs. Backslashes are doubled so that the result
// is unambiguous: a line break becomes \n, while a backslash followed by the letter n becomes \\n.
std::string escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else
            out += c;
    }
    return out;
}

// Same shape as the generator's expected files: one "path<TAB>text" line per node.
void flatten(const Object* object, const std::string& path, std::string* out) {
    // Dictionaries and arrays write their own line with their size before their children, so an
    // empty one still shows. The root's path is empty, hence its line starts with the tab; the
    // second item of a root entry "pages" gets the path /pages/1. A null object passes none of the
    // casts and ends up as the unexpected object line.
    if (auto* dictionary = dynamic_cast<const Dictionary*>(object)) {
        *out += path + "\t{dict " + std::to_string(dictionary->count()) + "}\n";
        // Children come out in the dictionary's own order, so a flattened tree also checks that
        // entries were kept in order.
        for (const auto& entry : *dictionary)
            flatten(entry.second.get(), path + "/" + entry.first, out);
    } else if (auto* array = dynamic_cast<const Array*>(object)) {
        *out += path + "\t{array " + std::to_string(array->count()) + "}\n";
        std::size_t index = 0;
        for (const auto& item : *array)
            flatten(item.get(), path + "/" + std::to_string(index++), out);
    } else if (auto* string = dynamic_cast<const String*>(object)) {
        *out += path + "\t" + escape(string->getString()) + "\n";
    } else {
        *out += path + "\t{unexpected object}\n";
    }
}

// The parser hands out raw pointers that the tests never release. The pool pushed before each test
// and popped after it takes care of autoreleased objects.
class PropertyListTest : public ::testing::Test {
protected:
    void SetUp() override { AutoreleasePool::push(); }
    void TearDown() override { AutoreleasePool::pop(); }
};

TEST_F(PropertyListTest, ReadsWhatAnIndependentWriterWrote) {
    for (const char* name : {"leaves", "nested"}) {
        Dictionary* root =
            dictionaryWithContentsOfFile((kFixtures / (std::string(name) + ".plist")).string());
        // ASSERT rather than EXPECT, because going on with a null root would make the comparison
        // below meaningless.
        ASSERT_NE(root, nullptr) << name;
        std::string actual;
        flatten(root, "", &actual);
        EXPECT_EQ(actual, readAll(kFixtures / (std::string(name) + ".expected"))) << name;
    }
}

TEST_F(PropertyListTest, LeavesAreTextAndDictionariesKeepFileOrder) {
    Dictionary* root = dictionaryWithContentsOfFile((kFixtures / "nested.plist").string());
    ASSERT_NE(root, nullptr);
    auto* carrots = root->valueForKey<Array>("carrots");
    ASSERT_NE(carrots, nullptr);
    auto* second = carrots->at<Dictionary>(1);
    ASSERT_NE(second, nullptr);
    // The score was read as a String; the number appears only when intValue converts its text.
    EXPECT_EQ(second->stringForKey("score")->intValue(), 20);
    EXPECT_EQ(second->valueForKey<Array>("specialEffect")->at<String>(1)->getString(), "2");
    // The keys are joined with a space after each one, hence the space at the end of the expected
    // text. Their order is not alphabetical, so a sorted container would fail here.
    std::string keys;
    for (const auto& entry : *root->valueForKey<Dictionary>("order")) keys += entry.first + " ";
    EXPECT_EQ(keys, "zebra apple mango banana ");
}

TEST_F(PropertyListTest, RepeatedKeyReplacesAndMovesToTheEnd) {
    std::string error;
    // The keys arrive as a, b, a. The second a drops the first and is added at the end, which
    // leaves b and then a with the value 2, so the count is 2 and the first entry is b.
    auto* root = dynamic_cast<Dictionary*>(
        parsePropertyList("<plist><dict><key>a</key><string>1</string><key>b</key><true/>"
                          "<key>a</key><string>2</string></dict></plist>",
                          &error));
    ASSERT_NE(root, nullptr) << error;
    EXPECT_EQ(root->count(), 2u);
    EXPECT_EQ(root->begin()->first, "b");
    EXPECT_EQ(root->stringForKey("a")->getString(), "2");
}

TEST_F(PropertyListTest, LeafTextEdgeCases) {
    // The rows cover an empty element, white space that must be kept, CDATA joined with an entity,
    // a character reference turned into four UTF-8 bytes, and a comment inside text. Integers keep
    // their surrounding blanks as written, but data loses its line breaks and tabs. White space
    // around the one value and a leading byte order mark are accepted.
    struct Case {
        const char* xml;
        const char* text;
    } cases[] = {
        {"<plist><string/></plist>", ""},
        {"<plist><string> </string></plist>", " "},
        {"<plist><string><![CDATA[a<b]]>&amp;c</string></plist>", "a<b&c"},
        {"<plist><string>&#x1F955;</string></plist>", "\xF0\x9F\xA5\x95"},
        {"<plist><string>a<!-- note -->b</string></plist>", "ab"},
        {"<plist><integer> 7 </integer></plist>", " 7 "},
        {"<plist><data>\n\tAA\n\tEC\n</data></plist>", "AAEC"},
        {"<plist>\n<true/>\n</plist>", "true"},
        {"\xEF\xBB\xBF<plist><false/></plist>", "false"},
    };
    for (const Case& c : cases) {
        std::string error;
        // The cast also gives null for a result that is not a String, so the check below covers a
        // wrong type as well as a failed parse.
        auto* leaf = dynamic_cast<String*>(parsePropertyList(c.xml, &error));
        ASSERT_NE(leaf, nullptr) << c.xml << ": " << error;
        EXPECT_EQ(leaf->getString(), c.text) << c.xml;
    }
}

TEST_F(PropertyListTest, BadInputGivesNoResultAndAReason) {
    std::string deep = "<plist>";
    // One level more than the limit, and properly closed, so that depth is the only thing wrong
    // with it.
    for (int i = 0; i < kPropertyListMaxDepth + 1; ++i) deep += "<array>";
    for (int i = 0; i < kPropertyListMaxDepth + 1; ++i) deep += "</array>";
    deep += "</plist>";
    // Room for 200000 tags of six characters is made first, and the loop then fills it in place.
    // "<plist>" takes 7 characters, so tag i starts at 7 + 6 * i: the first at 7, the second at
    // 13. The tags are never closed, which is why the expected reason is malformed XML and not the
    // depth.
    std::string veryDeep = "<plist>" + std::string(200000 * 6, ' ');
    for (std::size_t i = 0; i < 200000; ++i) veryDeep.replace(7 + i * 6, 6, "<dict>");
    // The text alone is as long as the whole input may be, so the tags around it push the total
    // over the limit.
    std::string huge =
        "<plist><string>" + std::string(kPropertyListMaxBytes, 'x') + "</string></plist>";
    // Each row pairs an input with a part of the message expected for it. The invalid UTF-8 rows
    // are a lead byte without a proper continuation, an encoded surrogate and an overlong form;
    // the row after them reaches a surrogate through a character reference, so checking the raw
    // bytes alone would not catch it.
    struct Case {
        std::string xml;
        const char* reason;
    } cases[] = {
        {"", "malformed XML"},
        {"<plist><dict><key>a</key><string>b</dict></plist>", "malformed XML"},
        {"<plist><dict><key>a</key><string>b</string>", "malformed XML"},
        {"<notplist><dict/></notplist>", "not <plist>"},
        {"<plist/>", "no value"},
        {"<plist><true/><false/></plist>", "exactly one value"},
        {"<plist><dict><key>a</key></dict></plist>", "has no value"},
        {"<plist><dict><string>a</string></dict></plist>", "expected <key>"},
        {"<plist><dict>loose<key>a</key><true/></dict></plist>", "text outside"},
        {"<plist><array><float>1</float></array></plist>", "unknown tag <float>"},
        {"<plist><string><b>x</b></string></plist>", "only text"},
        {"<plist><true>x</true></plist>", "must be empty"},
        {"<plist><string>\xC3\x28</string></plist>", "not valid UTF-8"},
        {"<plist><string>\xED\xA0\x80</string></plist>", "not valid UTF-8"},
        {"<plist><string>\xC0\xAF</string></plist>", "not valid UTF-8"},
        {"<plist><string>&#xD800;</string></plist>", "not valid UTF-8"},
        {deep, "too deep"},
        {veryDeep, "malformed XML"},
        {huge, "more than"},
    };
    for (const Case& c : cases) {
        std::string error;
        // Only the first 80 characters go into a failure message, as two of the inputs are very
        // large.
        EXPECT_EQ(parsePropertyList(c.xml, &error), nullptr) << c.xml.substr(0, 80);
        EXPECT_NE(error.find(c.reason), std::string::npos)
            << c.xml.substr(0, 80) << " gave: " << error;
    }
}

TEST_F(PropertyListTest, FileErrorsAreLoggedWithTheFileName) {
    char pattern[] = "/tmp/cf-plist-XXXXXX";
    fs::path dir = ::mkdtemp(pattern);
    // The unnamed stream is destroyed at the end of the statement, so the file is written and
    // closed before it is read. This one is a valid list whose root is an array, which is not
    // accepted where a dictionary is asked for.
    std::ofstream(dir / "array.plist") << "<plist><array/></plist>";
    std::ofstream(dir / "broken.plist") << "<plist><dict>";
    for (const char* name : {"array.plist", "broken.plist", "absent.plist"}) {
        testing_io::LogCapture log;
        std::string path = (dir / name).string();
        EXPECT_EQ(dictionaryWithContentsOfFile(path), nullptr) << name;
        // ASSERT, because back() on an empty list is undefined.
        ASSERT_FALSE(log.errors().empty()) << name;
        EXPECT_NE(log.errors().back().find(path), std::string::npos) << log.errors().back();
    }
    fs::remove_all(dir);
}

// Reading a few root entries leaves the rest unread (a bad value among them does not fail the
// read) but keeps what is read whole, nested ones included; the XML must still be well formed.
TEST_F(PropertyListTest, OnlyTheNamedRootEntriesAreRead) {
    char pattern[] = "/tmp/cf-plist-XXXXXX";
    fs::path dir = ::mkdtemp(pattern);
    // The root has a bad value under "images", a good "pages" that holds a nested "images" key,
    // and a "count". The nested key shows whether the filter works on the root only or wrongly on
    // every level.
    std::ofstream(dir / "index.plist")
        << "<plist><dict><key>images</key><dict><key>a</key><bogus/></dict>"
           "<key>pages</key><array><string>p.plist</string><dict><key>images</key>"
           "<string>kept</string></dict></array><key>count</key><integer>2</integer>"
           "</dict></plist>";
    std::ofstream(dir / "broken.plist") << "<plist><dict><key>images</key><dict>";
    const std::string index = (dir / "index.plist").string();
    {
        testing_io::LogCapture log;
        Dictionary* root = dictionaryWithContentsOfFile(index, {"pages"});
        ASSERT_NE(root, nullptr);
        EXPECT_TRUE(log.errors().empty());
        std::string flat;
        flatten(root, "", &flat);
        // Only "pages" is left in the root, so its size is 1, yet the "images" entry deeper down
        // is still there.
        EXPECT_EQ(flat,
                  "\t{dict 1}\n/pages\t{array 2}\n/pages/0\tp.plist\n/pages/1\t{dict 1}\n"
                  "/pages/1/images\tkept\n");
    }
    for (const std::vector<std::string>& keys :
         {std::vector<std::string>{"pages", "images"}, std::vector<std::string>{}}) {
        testing_io::LogCapture log;
        Dictionary* root = dictionaryWithContentsOfFile(index, keys);
        // An empty list of names means that no entry is wanted, not that all are: the result is an
        // empty dictionary and not null.
        if (keys.empty()) {
            ASSERT_NE(root, nullptr);
            EXPECT_EQ(root->count(), 0u);
        } else {
            EXPECT_EQ(root, nullptr) << "the bad value is read when it is asked for";
            EXPECT_FALSE(log.errors().empty());
        }
    }
    testing_io::LogCapture log;
    // The unclosed part lies under "images", which was not asked for, and the read must still
    // fail.
    EXPECT_EQ(dictionaryWithContentsOfFile((dir / "broken.plist").string(), {"pages"}), nullptr);
    EXPECT_FALSE(log.errors().empty());
    fs::remove_all(dir);
}

// The fuzzer's seed corpus, replayed through the fuzz entry so every build checks it.
TEST_F(PropertyListTest, FuzzCorpusReplays) {
    std::size_t files = 0;
    for (const auto& entry :
         fs::directory_iterator(fs::path(CF_SOURCE_DIR) / "fuzz/corpus/plist")) {
        std::string data = readAll(entry.path());
        // No result is compared; an input passes if the fuzz entry returns normally.
        fuzz::fuzzPropertyList(reinterpret_cast<const std::uint8_t*>(data.data()), data.size());
        ++files;
    }
    // Guards against a corpus folder that has become empty, where the loop would pass without
    // checking anything.
    EXPECT_GT(files, 10u);
}

}  // namespace
