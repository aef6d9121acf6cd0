/*
 * Turns property-list tables into typed values for the table loaders. The path runs from a file
 * name through loadTableFile to a root dictionary, then through readTableRows to a callback per
 * row, which picks out fields with the keyed helpers. Those fetch the String leaf and hand it to
 * the text overloads, where a null leaf reads as 0 or false, so callers need no null checks of
 * their own.
 */
#include "TableReader.h"

#include <cstdlib>

#include "engine/base/Array.h"
#include "engine/base/Boxes.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/io/PropertyList.h"

using engine::Array;
using engine::Dictionary;
using engine::String;

namespace {

long long leadingInteger(const String* text) {
    if (!text) return 0;
    // strtoll saturates instead of overflowing, unlike atoi.
    return std::strtoll(text->getCString(), nullptr, 10);
}

}  // namespace

std::int32_t tableInteger(const String* text) {
    long long value = leadingInteger(text);
    // Out-of-range text sticks at the nearest limit: "3000000000" gives 2147483647.
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<std::int32_t>(value);
}

std::uint32_t tableUnsigned(const String* text) {
    // The cast keeps the low 32 bits instead of clamping: "-1" gives 4294967295 and "4294967296"
    // gives 0.
    return static_cast<std::uint32_t>(leadingInteger(text));
}

float tableFloat(const String* text) {
    if (!text) return 0;
    return std::strtof(text->getCString(), nullptr);
}

bool tableBool(const String* text) {
    if (!text) return false;
    const std::string& value = text->getString();
    // The match is exact, so "00", "False" and " 0" all count as true.
    return !(value.empty() || value == "0" || value == "false");
}

String* tableString(const Dictionary* row, const char* key) {
    return row ? row->valueForKey<String>(key) : nullptr;
}

std::int32_t tableInteger(const Dictionary* row, const char* key) {
    return tableInteger(tableString(row, key));
}

std::uint32_t tableUnsigned(const Dictionary* row, const char* key) {
    return tableUnsigned(tableString(row, key));
}

float tableFloat(const Dictionary* row, const char* key) {
    return tableFloat(tableString(row, key));
}

bool tableBool(const Dictionary* row, const char* key) { return tableBool(tableString(row, key)); }

Array* tableArray(const Dictionary* row, const char* key) {
    return row ? row->valueForKey<Array>(key) : nullptr;
}

Dictionary* tableDictionary(const Dictionary* row, const char* key) {
    return row ? row->valueForKey<Dictionary>(key) : nullptr;
}

Dictionary* loadTableFile(const std::string& fileName) {
    std::string fullPath = engine::FileUtils::getInstance().fullPathForFilename(fileName);
    if (fullPath.empty()) {
        ENGINE_LOG_ERROR("table %s not found; it loads as empty", fileName.c_str());
        return nullptr;
    }
    // The reader logs the file and the fault itself.
    return engine::dictionaryWithContentsOfFile(fullPath);
}

void readTableRows(const Dictionary* root, const char* key, const std::string& fileName,
                   const TableRowReader& readRow) {
    // A failed load arrives here as null and has already been logged, so it ends quietly.
    if (!root) return;
    Array* rows = root->valueForKey<Array>(key);
    if (!rows) {
        ENGINE_LOG_ERROR("table %s has no array \"%s\"", fileName.c_str(), key);
        return;
    }
    for (const auto& element : *rows) {
        if (auto* row = dynamic_cast<const Dictionary*>(element.get())) readRow(row);
    }
}

void readTableRows(const std::string& fileName, const char* key, const TableRowReader& readRow) {
    readTableRows(loadTableFile(fileName), key, fileName, readRow);
}
