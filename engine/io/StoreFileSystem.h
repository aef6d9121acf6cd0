#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace engine {

/// What reading a store file found. "Absent" and "unreadable" are kept apart on purpose: an
/// unreadable file may still hold the player's progress and must never be written over.
enum class StoreReadStatus { Ok, Absent, Unreadable };

/// The few file operations the settings store makes, so tests can make any of them fail or
/// "crash" (see tests). Calls come from the store's writer thread and from the main thread,
/// never at the same time. Failures set errno where the host has one.
class StoreFileSystem {
public:
    virtual ~StoreFileSystem() = default;

    /// Reads the whole file into `contents` (only touched when Ok).
    virtual StoreReadStatus readFile(const std::string& path, std::string* contents) = 0;
    virtual bool fileExists(const std::string& path) = 0;
    /// Creates or empties `path` for writing; a handle >= 0, or -1.
    virtual int createFile(const std::string& path) = 0;
    /// Writes every byte or fails.
    virtual bool writeFile(int handle, const char* data, std::size_t size) = 0;
    /// Makes the file's data durable (fsync).
    virtual bool syncFile(int handle) = 0;
    /// Closes the handle, whether or not the other calls succeeded.
    virtual bool closeFile(int handle) = 0;
    /// Atomically replaces `to` by `from`.
    virtual bool renameFile(const std::string& from, const std::string& to) = 0;
    /// Makes the folder's entries (creations, renames) durable.
    virtual bool syncDirectory(const std::string& directory) = 0;
    /// Creates the folder and its parents when missing.
    virtual bool makeDirectories(const std::string& directory) = 0;
};

/// The real file layer on POSIX calls. Shared: the store keeps it alive.
std::shared_ptr<StoreFileSystem> createPosixStoreFileSystem();

}  // namespace engine
