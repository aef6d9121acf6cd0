#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace engine {

/// What reading a store file found. "Absent" and "unreadable" are kept apart on purpose: an
/// unreadable file may still hold the player's progress and must never be written over.
enum class StoreReadStatus { Ok, Absent, Unreadable };

/// What taking the lock on the store's folder found.
enum class StoreLockStatus {
    Acquired,       ///< this store holds the folder
    HeldElsewhere,  ///< another process (or another store in this one) holds it
    Unavailable     ///< the folder cannot be locked (no such folder, a file system without locks)
};

/// The few file operations the settings store makes, so tests can make any of them fail or
/// "crash" (see tests). Calls come from the store's writer thread and from the main thread,
/// never at the same time. Failures set errno where the host has one.
class StoreFileSystem {
public:
    virtual ~StoreFileSystem() = default;

    /// Reads the whole file into `contents` (only touched when Ok). Anything but a regular
    /// file no larger than `maxBytes` is Unreadable, with the cause in `reason`.
    virtual StoreReadStatus readFile(const std::string& path, std::size_t maxBytes,
                                     std::string* contents, std::string* reason) = 0;
    virtual bool fileExists(const std::string& path) = 0;
    /// Makes `path` a new, empty file of this process for writing, whatever was there before
    /// (a left-over file or a planted link is removed, never followed); a handle >= 0, or -1.
    virtual int createFile(const std::string& path) = 0;
    /// Writes every byte or fails.
    virtual bool writeFile(int handle, const char* data, std::size_t size) = 0;
    /// Makes the file's data durable (fsync).
    virtual bool syncFile(int handle) = 0;
    /// Closes the handle, whether or not the other calls succeeded.
    virtual bool closeFile(int handle) = 0;
    /// Atomically replaces `to` by `from`.
    virtual bool renameFile(const std::string& from, const std::string& to) = 0;
    /// Renames `from` to `to` only when `to` does not exist; false with errno EEXIST when it
    /// does, so nothing is ever written over.
    virtual bool renameWithoutReplacing(const std::string& from, const std::string& to) = 0;
    /// Makes the folder's entries (creations, renames) durable.
    virtual bool syncDirectory(const std::string& directory) = 0;
    /// Creates the folder and its parents when missing.
    virtual bool makeDirectories(const std::string& directory) = 0;
    /// Takes the advisory lock on `directory` without waiting; on Acquired, `handle` is what
    /// `unlockDirectory` releases. The lock goes with the process when it dies.
    virtual StoreLockStatus lockDirectory(const std::string& directory, int* handle) = 0;
    virtual void unlockDirectory(int handle) = 0;
};

/// The real file layer on POSIX calls. Shared: the store keeps it alive.
std::shared_ptr<StoreFileSystem> createPosixStoreFileSystem();

}  // namespace engine
