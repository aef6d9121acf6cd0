/*
 * Reads a property-list file, parses it into engine objects and turns that tree into a JSON
 * string. Each failure gives an error text that starts with the path and leaves the output string
 * as it was.
 */
#include "engine/automation/PropertyListJson.h"

#include "engine/automation/JsonWriter.h"
#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Boxes.h"
#include "engine/base/Dictionary.h"
#include "engine/io/PropertyList.h"
#include "engine/io/RegularFile.h"

namespace engine {

void writePropertyListJson(JsonWriter& json, const Object* root) {
    // A null root fails every cast and ends in the last branch, which writes null.
    if (auto* dictionary = dynamic_cast<const Dictionary*>(root)) {
        json.beginObject();
        for (const auto& [key, value] : *dictionary) {
            json.key(key);
            writePropertyListJson(json, value.get());
        }
        json.endObject();
    } else if (auto* array = dynamic_cast<const Array*>(root)) {
        json.beginArray();
        for (const auto& item : *array) writePropertyListJson(json, item.get());
        json.endArray();
    } else if (auto* text = dynamic_cast<const String*>(root)) {
        json.value(text->getString());
    } else {
        json.null();
    }
}

bool propertyListFileToJson(const std::string& path, std::string& json, std::string& error) {
    std::string contents;
    std::string reason;
    FileReadStatus status = readRegularFile(path, kPropertyListMaxBytes, &contents, &reason);
    if (status == FileReadStatus::Absent) {
        error = path + ": cannot open the file";
        return false;
    }
    if (status != FileReadStatus::Ok) {
        error = path + ": cannot read the file: " + reason;
        return false;
    }
    std::string problem;
    // The reader hands out autoreleased objects; this may run outside any frame.
    AutoreleasePool::push();
    Object* root = parsePropertyList(contents, &problem);
    if (root) {
        JsonWriter writer;
        writePropertyListJson(writer, root);
        // The text is copied out while the pool still holds the parsed objects; the pop below may
        // release them.
        json = writer.str();
    } else {
        error = path + ": " + problem;
    }
    AutoreleasePool::pop();
    // Only compares the pointer. The object behind it must not be used any more after the pop.
    return root != nullptr;
}

}  // namespace engine
