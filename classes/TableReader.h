#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace engine {
class Array;
class Dictionary;
class String;
}  // namespace engine

// Leaf conversions shared by every table loader. Every leaf of a table is text; a key that a
// row lacks reads as empty text.

/// Leading decimal integer of `text`, 0 when there is none.
std::int32_t tableInteger(const engine::String* text);
/// The leading integer taken as unsigned (so "-1" wraps as C does).
std::uint32_t tableUnsigned(const engine::String* text);
/// Leading decimal floating-point number, 0 when there is none.
float tableFloat(const engine::String* text);
/// False for empty text, "0" or "false"; true for anything else.
bool tableBool(const engine::String* text);

/// The String leaf under `key`, or nullptr.
[[nodiscard]] engine::String* tableString(const engine::Dictionary* row, const char* key);
std::int32_t tableInteger(const engine::Dictionary* row, const char* key);
std::uint32_t tableUnsigned(const engine::Dictionary* row, const char* key);
float tableFloat(const engine::Dictionary* row, const char* key);
bool tableBool(const engine::Dictionary* row, const char* key);
[[nodiscard]] engine::Array* tableArray(const engine::Dictionary* row, const char* key);
[[nodiscard]] engine::Dictionary* tableDictionary(const engine::Dictionary* row, const char* key);

/// Finds `fileName` on the search paths and reads it as a property list (autoreleased), or
/// logs an error and returns nullptr when the file is missing or malformed.
[[nodiscard]] engine::Dictionary* loadTableFile(const std::string& fileName);

/// Told each row of a table in file order.
using TableRowReader = std::function<void(const engine::Dictionary* row)>;
/// The load of every table manager: calls `readRow` with each dictionary row of the array
/// under `key` of `root` (the table `fileName` read by loadTableFile), in file order; an
/// element that is no dictionary is passed over. A missing root reads nothing; a missing array
/// is logged, naming the file and the key, and reads nothing.
void readTableRows(const engine::Dictionary* root, const char* key, const std::string& fileName,
                   const TableRowReader& readRow);
/// The same for a table with one array of rows: loads `fileName` first.
void readTableRows(const std::string& fileName, const char* key, const TableRowReader& readRow);
