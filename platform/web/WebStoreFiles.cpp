/*
 * Forwards the engine's store file operations to a POSIX implementation and adds one step of its
 * own: a directory sync that succeeds also calls the page's persist function. Creating, writing,
 * syncing or renaming a file does not start that persist from here, so a save has to end with
 * syncDirectory.
 */
#include "platform/web/WebStoreFiles.h"

#include <emscripten.h>

#include <string>

// clang-format off
EM_JS(void, cf_store_persist, (), { Module.cfStore.persist(); });
// clang-format on

namespace platform {

namespace {

class WebStoreFileSystem : public engine::StoreFileSystem {
public:
    WebStoreFileSystem() : m_files(engine::createPosixStoreFileSystem()) {}

    engine::StoreReadStatus readFile(const std::string& path, std::size_t maxBytes,
                                     std::string* contents, std::string* reason) override {
        return m_files->readFile(path, maxBytes, contents, reason);
    }
    bool fileExists(const std::string& path) override { return m_files->fileExists(path); }
    // The handle is the wrapped file system's own number, passed back untranslated, so writeFile,
    // syncFile and closeFile can hand it straight on.
    int createFile(const std::string& path) override { return m_files->createFile(path); }
    bool writeFile(int handle, const char* data, std::size_t size) override {
        return m_files->writeFile(handle, data, size);
    }
    bool syncFile(int handle) override { return m_files->syncFile(handle); }
    bool closeFile(int handle) override { return m_files->closeFile(handle); }
    bool renameFile(const std::string& from, const std::string& to) override {
        return m_files->renameFile(from, to);
    }
    bool renameWithoutReplacing(const std::string& from, const std::string& to) override {
        return m_files->renameWithoutReplacing(from, to);
    }
    bool syncDirectory(const std::string& directory) override {
        // A failed sync returns before the persist, so the caller gets false and the page is not
        // asked to store the folder.
        if (!m_files->syncDirectory(directory)) return false;
        // The write to IndexedDB finishes later; the page reports when it has (cfStore).
        cf_store_persist();
        // True means the persist was requested: the script call returns nothing, so its outcome
        // cannot change this result.
        return true;
    }
    bool makeDirectories(const std::string& directory) override {
        return m_files->makeDirectories(directory);
    }
    engine::StoreLockStatus lockDirectory(const std::string& directory, int* handle) override {
        // One tab per game is the page's Web Lock; the in-memory folder has no other writer.
        return m_files->lockDirectory(directory, handle);
    }
    void unlockDirectory(int handle) override { m_files->unlockDirectory(handle); }

private:
    // Set once in the constructor and used by every method without a null check.
    std::shared_ptr<engine::StoreFileSystem> m_files;
};

}  // namespace

std::shared_ptr<engine::StoreFileSystem> createWebStoreFileSystem() {
    return std::make_shared<WebStoreFileSystem>();
}

}  // namespace platform
