#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Boxes.h"
#include "engine/base/Dictionary.h"
#include "engine/io/PropertyList.h"

namespace fuzz {

// Every node of a successful parse is a dictionary, an array or a text leaf.
inline bool isWellFormedTree(const engine::Object* object, int depth) {
    if (depth > engine::kPropertyListMaxDepth + 1) return false;
    if (dynamic_cast<const engine::String*>(object)) return true;
    if (auto* array = dynamic_cast<const engine::Array*>(object)) {
        for (const auto& item : *array) {
            if (!isWellFormedTree(item.get(), depth + 1)) return false;
        }
        return true;
    }
    if (auto* dictionary = dynamic_cast<const engine::Dictionary*>(object)) {
        for (const auto& entry : *dictionary) {
            if (!isWellFormedTree(entry.second.get(), depth + 1)) return false;
        }
        return true;
    }
    return false;
}

/// One fuzz input: parsing must either give a well-formed tree or fail with a reason.
inline int fuzzPropertyList(const std::uint8_t* data, std::size_t size) {
    engine::AutoreleasePool::push();
    std::string error;
    engine::Object* root = engine::parsePropertyList(
        std::string_view(reinterpret_cast<const char*>(data), size), &error);
    if (root ? !isWellFormedTree(root, 0) : error.empty()) std::abort();
    engine::AutoreleasePool::pop();
    return 0;
}

}  // namespace fuzz
