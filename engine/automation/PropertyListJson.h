#pragma once

#include <string>

namespace engine {

class JsonWriter;
class Object;

/// Writes what the property-list reader made of a file: dictionaries as objects in their
/// order, arrays as arrays, every leaf as its text. Anything else (not produced by the
/// reader) is written as null.
void writePropertyListJson(JsonWriter& json, const Object* root);

/// Reads the property list at `path` and returns its JSON document on one line; false with
/// `error` naming the file and the fault when it cannot be read or parsed.
bool propertyListFileToJson(const std::string& path, std::string& json, std::string& error);

}  // namespace engine
