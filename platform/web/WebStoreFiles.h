#pragma once

#include <memory>

#include "engine/io/StoreFileSystem.h"

namespace platform {

/// The settings store's files in the page: the POSIX calls on emscripten's in-memory file
/// system, whose store folder is mounted on IndexedDB. Making the folder durable (the store's
/// last step of every save) asks the page to write the folder to IndexedDB (js/store.js): one
/// transaction, so a tab closed meanwhile keeps the previous save or this one, whole.
std::shared_ptr<engine::StoreFileSystem> createWebStoreFileSystem();

}  // namespace platform
