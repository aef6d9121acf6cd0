/*
 * Turns XML property list text into a tree of Dictionary, Array and String objects. Control runs
 * through parse, which checks size and encoding, lets pugixml build a document, and hands the
 * single value under the root element to Reader, which recurses through it. rootDictionary adds
 * the demand that the result be a dictionary, and readDictionaryFile adds reading the file and
 * logging. Failure travels up as nullptr with a message, and logging is left to the functions that
 * read files, so the parsing half can run on another thread.
 */
#include "engine/io/PropertyList.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>

#include "engine/base/Array.h"
#include "engine/base/Boxes.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"

namespace engine {

namespace {

bool isBlank(const char* text) {
    for (; *text; ++text) {
        if (*text != ' ' && *text != '\t' && *text != '\n' && *text != '\r') return false;
    }
    return true;
}

// Skips the layout whitespace between the values of a dictionary or an array.
pugi::xml_node nextValueNode(pugi::xml_node node) {
    // Only blank text is skipped. Other text is returned as a node, and callers refuse it because
    // it is not an element.
    while (node && node.type() == pugi::node_pcdata && isBlank(node.value())) {
        node = node.next_sibling();
    }
    return node;
}

// Offset of the first byte that is not well-formed UTF-8 (overlong forms, surrogates and code
// points past U+10FFFF included), or npos.
std::size_t invalidUtf8Offset(std::string_view text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t size = text.size();
    std::size_t i = 0;
    while (i < size) {
        // Runs of ASCII are the common case: check eight bytes at a time.
        if (size - i >= 8) {
            std::uint64_t chunk;
            std::memcpy(&chunk, bytes + i, 8);
            // A byte of 0x80 or more has its top bit set, so a zero result means all eight bytes
            // are ASCII. Otherwise the code below examines one character and the loop tries a
            // chunk again.
            if ((chunk & 0x8080808080808080ull) == 0) {
                i += 8;
                continue;
            }
        }
        unsigned char lead = bytes[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // The lead byte gives the sequence length, the smallest code point that needs that length,
        // and the first bits of the code.
        std::size_t length;
        std::uint32_t minimum;
        std::uint32_t code;
        if ((lead & 0xE0) == 0xC0) {
            length = 2, minimum = 0x80, code = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, minimum = 0x800, code = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, minimum = 0x10000, code = lead & 0x07;
        } else {
            return i;
        }
        // A sequence cut off by the end of the text is refused here, before its missing bytes
        // would be read.
        if (size - i < length) return i;
        for (std::size_t k = 1; k < length; ++k) {
            if ((bytes[i + k] & 0xC0) != 0x80) return i;
            code = (code << 6) | (bytes[i + k] & 0x3F);
        }
        // The bit patterns alone do not rule out bad values. C0 AF decodes to 0x2F, below the
        // two-byte minimum of 0x80, so it is overlong; ED A0 80 decodes to 0xD800, a surrogate.
        if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return i;
        i += length;
    }
    return std::string_view::npos;
}

// Converts a parsed tree into objects by recursion. A failure anywhere abandons the whole read:
// each level returns nullptr as soon as a child does, so no partial result reaches the caller.
class Reader {
public:
    // Leaves need their own UTF-8 check only when character references could spell a bad
    // code point; the input itself was checked whole.
    // `rootKeys`, when given, are the only entries of a root dictionary read.
    Reader(std::string* error, bool checkLeaves, const std::vector<std::string>* rootKeys)
        : m_error(error), m_checkLeaves(checkLeaves), m_rootKeys(rootKeys) {}

    // `depth` counts the dictionaries and arrays around `node`, 0 for the root value. A container
    // is read at depth + 1, so 128 nested levels are accepted and the 129th is refused.
    Object* readValue(const pugi::xml_node& node, int depth) {
        const char* name = node.name();
        if (std::strcmp(name, "dict") == 0) return readDictionary(node, depth + 1);
        if (std::strcmp(name, "array") == 0) return readArray(node, depth + 1);
        if (std::strcmp(name, "true") == 0 || std::strcmp(name, "false") == 0) {
            // Whitespace counts as content here, since the parser is told to keep it: "<true>
            // </true>" is refused.
            if (node.first_child()) return fail(node, std::string("<") + name + "> must be empty");
            return String::create(name);
        }
        if (std::strcmp(name, "string") == 0 || std::strcmp(name, "integer") == 0 ||
            std::strcmp(name, "real") == 0 || std::strcmp(name, "date") == 0) {
            std::string text;
            if (!readText(node, &text)) return nullptr;
            return String::create(text);
        }
        if (std::strcmp(name, "data") == 0) {
            std::string text;
            if (!readText(node, &text)) return nullptr;
            // Long base64 text is usually wrapped and indented, so the layout is dropped; the text
            // is neither decoded nor checked.
            std::string compact;
            compact.reserve(text.size());
            for (char c : text) {
                if (c != ' ' && c != '\t' && c != '\n' && c != '\r') compact += c;
            }
            return String::create(compact);
        }
        return fail(node, std::string("unknown tag <") + name + ">");
    }

private:
    Object* readDictionary(const pugi::xml_node& node, int depth) {
        if (depth > kPropertyListMaxDepth) return fail(node, "nesting is too deep");
        Dictionary* dictionary = Dictionary::create();
        pugi::xml_node child = nextValueNode(node.first_child());
        while (child) {
            if (child.type() != pugi::node_element) return fail(child, "text outside of a value");
            if (std::strcmp(child.name(), "key") != 0) {
                return fail(child, std::string("expected <key>, found <") + child.name() + ">");
            }
            std::string key;
            if (!readText(child, &key)) return nullptr;
            // If two keys follow each other, the second is taken as the value of the first, and
            // readValue then refuses it as an unknown tag.
            pugi::xml_node value = nextValueNode(child.next_sibling());
            if (!value) return fail(child, "key '" + key + "' has no value");
            if (value.type() != pugi::node_element) return fail(value, "text outside of a value");
            // Depth 1 is the root dictionary alone, so entries of nested dictionaries are all
            // kept. The filter comes after the checks that a value exists and is an element, so a
            // skipped entry must still pass those, but its contents are not visited.
            if (depth == 1 && m_rootKeys &&
                std::find(m_rootKeys->begin(), m_rootKeys->end(), key) == m_rootKeys->end()) {
                child = nextValueNode(value.next_sibling());
                continue;
            }
            Object* object = readValue(value, depth);
            if (!object) return nullptr;
            dictionary->setObject(object, key);
            child = nextValueNode(value.next_sibling());
        }
        return dictionary;
    }

    Object* readArray(const pugi::xml_node& node, int depth) {
        if (depth > kPropertyListMaxDepth) return fail(node, "nesting is too deep");
        Array* array = Array::create();
        for (pugi::xml_node child = nextValueNode(node.first_child()); child;
             child = nextValueNode(child.next_sibling())) {
            if (child.type() != pugi::node_element) return fail(child, "text outside of a value");
            Object* object = readValue(child, depth);
            if (!object) return nullptr;
            array->addObject(object);
        }
        return array;
    }

    // Text of a leaf; a leaf holding elements is malformed.
    bool readText(const pugi::xml_node& node, std::string* text) {
        // A CDATA section splits the text into several nodes, which are joined in order:
        // "a<![CDATA[b]]>c" gives "abc". An empty leaf gives an empty string.
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_pcdata && child.type() != pugi::node_cdata) {
                fail(node, std::string("<") + node.name() + "> may hold only text");
                return false;
            }
            *text += child.value();
        }
        // Character references can spell code points that are not valid UTF-8.
        if (m_checkLeaves && invalidUtf8Offset(*text) != std::string_view::npos) {
            fail(node, "text is not valid UTF-8");
            return false;
        }
        return true;
    }

    Object* fail(const pugi::xml_node& node, const std::string& message) {
        // The first message is kept, so the error describes the place where reading first failed.
        if (m_error && m_error->empty()) {
            *m_error = message + " (at byte " + std::to_string(node.offset_debug()) + ")";
        }
        return nullptr;
    }

    std::string* m_error;
    bool m_checkLeaves;
    const std::vector<std::string>* m_rootKeys;
};

void setError(std::string* error, const std::string& message) {
    if (error) *error = message;
}

Object* parse(std::string_view xml, std::string* error, const std::vector<std::string>* rootKeys) {
    if (error) error->clear();
    // The size is tested first, so oversized input costs neither a scan nor a document.
    if (xml.size() > kPropertyListMaxBytes) {
        setError(error, "input is " + std::to_string(xml.size()) + " bytes, more than the " +
                            std::to_string(kPropertyListMaxBytes) + " allowed");
        return nullptr;
    }
    std::size_t bad = invalidUtf8Offset(xml);
    if (bad != std::string_view::npos) {
        setError(error, "input is not valid UTF-8 (at byte " + std::to_string(bad) + ")");
        return nullptr;
    }
    pugi::xml_document document;
    // No entity expansion beyond the XML built-ins, so input cannot blow up. A string of only
    // spaces is kept; the layout whitespace this also keeps is skipped while reading.
    pugi::xml_parse_result parsed = document.load_buffer(
        xml.data(), xml.size(), pugi::parse_default | pugi::parse_ws_pcdata, pugi::encoding_utf8);
    if (!parsed) {
        setError(error, std::string("malformed XML: ") + parsed.description() + " (at byte " +
                            std::to_string(parsed.offset) + ")");
        return nullptr;
    }
    pugi::xml_node root = document.document_element();
    if (!root || std::strcmp(root.name(), "plist") != 0) {
        setError(error, "the root element is not <plist>");
        return nullptr;
    }
    pugi::xml_node value;
    for (pugi::xml_node child = nextValueNode(root.first_child()); child;
         child = nextValueNode(child.next_sibling())) {
        // `value` is already set when a second value turns up, so both that and stray text end
        // here.
        if (child.type() != pugi::node_element || value) {
            setError(error, "<plist> must hold exactly one value");
            return nullptr;
        }
        value = child;
    }
    if (!value) {
        setError(error, "<plist> holds no value");
        return nullptr;
    }
    std::string message;
    // Without "&#" in the input no numeric reference can occur, and the scan above already covers
    // every leaf. A reference such as "&#xD800;" is plain ASCII in the input and becomes a bad
    // code point only once expanded, so then each leaf is checked again.
    Reader reader(&message, xml.find("&#") != std::string_view::npos, rootKeys);
    Object* object = reader.readValue(value, 0);
    if (!object) setError(error, message);
    return object;
}

// The root of `xml` (read from `fullPath`) as a dictionary, or nullptr with `line` set to the
// line that says why.
Dictionary* rootDictionary(std::string_view xml, const std::string& fullPath,
                           const std::vector<std::string>* rootKeys, std::string& line) {
    std::string error;
    Object* root = parse(xml, &error, rootKeys);
    if (!root) {
        line = "PropertyList: '" + fullPath + "': " + error;
        return nullptr;
    }
    // A root that is an array or a leaf parses without error, so it needs a message of its own.
    auto* dictionary = dynamic_cast<Dictionary*>(root);
    if (!dictionary) line = "PropertyList: '" + fullPath + "': the root value is not a dictionary";
    return dictionary;
}

Dictionary* readDictionaryFile(const std::string& fullPath,
                               const std::vector<std::string>* rootKeys) {
    std::optional<std::string> contents = readPropertyListFile(fullPath);
    // readPropertyListFile has already logged the failure.
    if (!contents) return nullptr;
    std::string line;
    Dictionary* dictionary = rootDictionary(*contents, fullPath, rootKeys, line);
    if (!dictionary) ENGINE_LOG_ERROR("%s", line.c_str());
    return dictionary;
}

}  // namespace

Object* parsePropertyList(std::string_view xml, std::string* error) {
    return parse(xml, error, nullptr);
}

// Passing the property list limit replaces readFile's larger default, so a file over 16 MiB is
// refused before its contents are loaded.
std::optional<std::string> readPropertyListFile(const std::string& fullPath) {
    std::optional<std::string> contents =
        FileUtils::getInstance().readFile(fullPath, kPropertyListMaxBytes);
    if (!contents) ENGINE_LOG_ERROR("PropertyList: cannot read '%s'", fullPath.c_str());
    return contents;
}

// `fullPath` serves only to name the file in `line`; nothing is opened here.
Dictionary* parseDictionaryFile(std::string_view xml, const std::string& fullPath,
                                std::string& line) {
    return rootDictionary(xml, fullPath, nullptr, line);
}

Dictionary* dictionaryWithContentsOfFile(const std::string& fullPath) {
    return readDictionaryFile(fullPath, nullptr);
}

// An empty `rootKeys` keeps no entries and gives an empty dictionary, unlike the overload without
// it, which passes nullptr and keeps them all.
Dictionary* dictionaryWithContentsOfFile(const std::string& fullPath,
                                         const std::vector<std::string>& rootKeys) {
    return readDictionaryFile(fullPath, &rootKeys);
}

}  // namespace engine
