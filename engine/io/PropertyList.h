#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Object;
class Dictionary;

/// Deepest nesting of dictionaries and arrays a property list may have.
constexpr int kPropertyListMaxDepth = 128;
/// Largest property list, in bytes, that is read.
constexpr std::size_t kPropertyListMaxBytes = 16u * 1024u * 1024u;

/// Reads an XML property list. Dictionaries become `Dictionary` (file order), arrays `Array`,
/// and every leaf a `String`: <true/> and <false/> as "true" and "false", <data> as its base64
/// text without whitespace, every other leaf as the text written in the file.
/// Returns the autoreleased root object, or nullptr with a description in `error` (if given)
/// for malformed XML, unknown tags, invalid UTF-8, nesting deeper than kPropertyListMaxDepth or
/// input larger than kPropertyListMaxBytes. Logs nothing; callers say which file failed.
Object* parsePropertyList(std::string_view xml, std::string* error);

/// Reads the property list at `fullPath` whose root must be a dictionary.
/// Returns it autoreleased, or nullptr after logging one line naming the file and the fault.
Dictionary* dictionaryWithContentsOfFile(const std::string& fullPath);
/// The same, keeping of the root dictionary only the entries whose keys are in `rootKeys`: the
/// others are not made into objects, nor checked beyond being well-formed XML. For large files
/// read for a few of their entries.
Dictionary* dictionaryWithContentsOfFile(const std::string& fullPath,
                                         const std::vector<std::string>& rootKeys);
/// The two halves of dictionaryWithContentsOfFile, for parsing on another thread: the bytes of
/// the file (nullopt, logged, when they cannot be read) ...
std::optional<std::string> readPropertyListFile(const std::string& fullPath);
/// ... and their dictionary, autoreleased in the calling thread's pool, or nullptr with `line`
/// set to the line dictionaryWithContentsOfFile would log. Logs nothing; any thread.
Dictionary* parseDictionaryFile(std::string_view xml, const std::string& fullPath,
                                std::string& line);

}  // namespace engine
