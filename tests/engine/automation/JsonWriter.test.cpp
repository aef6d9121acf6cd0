/*
 * Checks the text JsonWriter produces by comparing whole output strings, so a change in commas,
 * key order, number format or escaping shows up as a failure. One test chains begin, key, value
 * and end calls on a writer and reads the result with str(). The other two feed tables of inputs
 * to the static formatNumber and quote, then confirm that values and keys passed through a writer
 * get the same treatment.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/automation/JsonWriter.h"

using namespace engine;

namespace {

TEST(JsonWriter, NestsObjectsAndArraysInWritingOrder) {
    JsonWriter json;
    json.beginObject()
        .key("zeta")
        .value(1)
        .key("alpha")
        .beginArray()
        .value(true)
        .null()
        .beginObject()
        .endObject()
        .beginArray()
        .endArray()
        .endArray()
        .key("name")
        .value("x")
        .endObject();
    EXPECT_EQ(json.str(), R"({"zeta":1,"alpha":[true,null,{},[]],"name":"x"})");
    EXPECT_TRUE(json.isComplete());
}

TEST(JsonWriter, NumbersAreDeterministic) {
    struct Case {
        double number;
        const char* text;
    };
    // Three decimals are kept and trailing zeros dropped: 2.0 / 3 gives 0.667, while 299.99997f
    // rounds up to 300. A negative that rounds to nothing loses its sign, so -0.0001 gives 0, not
    // -0. JSON has no infinity or NaN, hence null.
    const Case cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {-0.0001, "0"},
        {12, "12"},
        {12.5, "12.5"},
        {0.1f, "0.1"},
        {299.99997f, "300"},
        {-3.14159, "-3.142"},
        {1136, "1136"},
        {1e-9, "0"},
        {0.0005, "0.001"},
        {2.0 / 3, "0.667"},
        {1.0 / 0.0, "null"},
        {0.0 / 0.0, "null"},
    };
    for (const Case& c : cases) EXPECT_EQ(JsonWriter::formatNumber(c.number), c.text) << c.number;

    JsonWriter json;
    // The largest 64-bit value must keep its twenty digits; going through a double would round it.
    json.beginArray()
        .value(-7)
        .value(4294967295u)
        .value(18446744073709551615ull)
        .value(0.25f)
        .endArray();
    EXPECT_EQ(json.str(), "[-7,4294967295,18446744073709551615,0.25]");
}

TEST(JsonWriter, StringsEscapeControlsAndKeepValidUtf8) {
    struct Case {
        std::string text;
        const char* json;
    };
    const Case cases[] = {
        {"plain", R"("plain")"},
        {"quote \" backslash \\ slash /", R"("quote \" backslash \\ slash /")"},
        {"\n\r\t\b\f", R"("\n\r\t\b\f")"},
        {std::string("nul\0x", 5), R"("nul\u0000x")"},
        {"\x01\x1f\x7f", R"("\u0001\u001f\u007f")"},
        {"开始游戏 é 🥕", "\"开始游戏 é 🥕\""},
        {"bad \xff byte", R"("bad \ufffd byte")"},
        {"cut \xe5\xbc", R"("cut \ufffd\ufffd")"},
        {"overlong \xc0\xaf", R"("overlong \ufffd\ufffd")"},
        {"surrogate \xed\xa0\x80", R"("surrogate \ufffd\ufffd\ufffd")"},
    };
    for (const Case& c : cases) EXPECT_EQ(JsonWriter::quote(c.text), c.json) << c.text;

    JsonWriter json;
    json.beginObject().key("k\"ey").value("v").endObject();
    EXPECT_EQ(json.str(), R"({"k\"ey":"v"})");
}

}  // namespace
