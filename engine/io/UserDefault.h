#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/base/LifecycleListener.h"
#include "engine/io/SettingsFormat.h"
#include "engine/io/StoreFileSystem.h"

namespace engine {

/// How the last open of the store went.
enum class StoreOpenResult {
    NotOpened,  ///< nothing read yet
    Absent,     ///< no store file: a first start, defaults
    Opened,     ///< the newest copy was read
    Recovered,  ///< the newest copy was damaged or unreadable; the previous one was used
    Unreadable  ///< files exist but none could be read: defaults, the files are set aside
};

/// The persistent key-value settings store (the player's progress lives here).
/// Typed get/set of bool, integer and string. Changes are handed to a background writer at the
/// end of every frame (no disk wait on the main thread); `flush`, background and exit wait
/// until they are durable. Two generations are kept so a damaged newest copy falls back to the
/// previous one; a file that cannot be read is set aside, never written over.
/// File format: docs/settings-store.md. All methods are for the main thread.
class UserDefault : public LifecycleListener {
public:
    /// The process-wide store. It saves on the director's frame ends, background and exit once
    /// attached to it (the host's runner attaches it at start).
    static UserDefault& getInstance();

    /// A store writing through `files` (the real file layer when null); tests make their own.
    explicit UserDefault(std::shared_ptr<StoreFileSystem> files = nullptr);
    /// Saves pending changes, waiting for the disk, and stops the writer.
    ~UserDefault() override;
    UserDefault(const UserDefault&) = delete;
    UserDefault& operator=(const UserDefault&) = delete;

    /// Moves the store to `directory` (the folder the host chose). Pending changes are saved to
    /// the old place first; the new place is read on the next access. The store has no folder
    /// of its own: opened before a host gave it one, it reads nothing and saves nothing (logged).
    void setStorePath(const std::string& directory);
    /// Writes through `files` from here on (a host whose files need more than the POSIX calls,
    /// such as a browser page that persists the folder after each write); null for the real
    /// file layer. Pending changes are saved through the old layer first.
    void setFileSystem(std::shared_ptr<StoreFileSystem> files);
    /// Saves pending changes (waiting for the disk), stops the writer, lets the folder's lock go
    /// and forgets the values; the next access opens the folder again. Hosts call it at the end
    /// of a run.
    void close();
    const std::string& getStorePath() const { return m_directory; }

    /// Value stored under `key`, or `defaultValue` when absent or stored with another type.
    bool getBoolForKey(const std::string& key, bool defaultValue = false);
    int getIntegerForKey(const std::string& key, int defaultValue = 0);
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "");
    bool hasKey(const std::string& key);

    /// A change that would make the store file larger than kSettingsMaxBytes is refused
    /// (logged) and the old value kept, so the store can always be read back.
    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setStringForKey(const std::string& key, const std::string& value);
    /// Adds `delta` to the integer under `key` (`defaultValue` when absent or of another
    /// type), held within the 32-bit range instead of overflowing; returns the stored value.
    int addToIntegerForKey(const std::string& key, int delta, int defaultValue = 0);

    /// Writes every change so far durably (temporary file, fsync, rename, fsync of the folder)
    /// and returns true once it is on disk; false (logged) when the disk refused, in which case
    /// the changes stay pending and are retried by the next save.
    bool flush();

    /// End of a frame: hands pending changes to the writer without waiting.
    void onFrameEnd() override;
    /// The app goes to the background: saves and waits for the disk.
    void onEnterBackground() override;
    /// The app ends: saves, waits, and stops the writer (a later change starts it again).
    void onExit() override;

    /// True when another process (or another store of this one) holds the store's folder:
    /// this store reads it but never writes, and every save fails (logged once). Opens the
    /// store when it is not yet. The hosts refuse to start on such a folder.
    bool isLockedOut() {
        ensureOpen();
        return m_lockedOut;
    }

    /// Every entry, sorted by key (for dumps).
    std::vector<std::pair<std::string, SettingsValue>> entries();
    /// How opening went (opens the store when it is not yet).
    StoreOpenResult openResult() {
        ensureOpen();
        return m_openResult;
    }

    /// Names of the store's files inside its folder.
    static const char* const kSlotNames[2];
    static const char* const kTemporaryName;

private:
    enum class SlotState { Absent, Good, Damaged };
    struct Change {
        std::string key;
        SettingsValue value;
    };

    void ensureOpen();
    void open();
    void lockFolder();
    void set(const std::string& key, SettingsType type, std::string text);
    const SettingsValue* find(const std::string& key, SettingsType type);
    std::uint64_t handOff(bool force);
    bool waitFor(std::uint64_t ticket);
    void stopWriter();
    void writerLoop();
    // Writes the queued batch; `lock` holds m_mutex on entry and on return.
    void writeQueued(std::unique_lock<std::mutex>& lock);
    bool writeGeneration();
    bool setAside(int slot);
    bool writeSlot(int slot, const std::string& contents);
    void logWriter(const std::string& line);
    void drainWriterLogs();
    std::string slotPath(int slot) const;

    std::shared_ptr<StoreFileSystem> m_files;
    std::string m_directory;
    bool m_open = false;
    StoreOpenResult m_openResult = StoreOpenResult::NotOpened;
    int m_lockHandle = -1;
    // Set by open() before the writer starts; read by both threads after.
    bool m_lockedOut = false;

    // Main thread only.
    SettingsMap m_values;
    std::size_t m_valueBytes = 0;  // the entries' bytes in the file
    std::vector<Change> m_pending;

    // Shared with the writer, under m_mutex.
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::vector<Change> m_queue;
    std::uint64_t m_queuedTicket = 0;
    std::uint64_t m_handledTicket = 0;
    std::uint64_t m_writtenTicket = 0;
    bool m_lastWriteFailed = false;
    bool m_stop = false;
    std::vector<std::string> m_writerLogs;
    std::thread m_writer;

    // Writer thread only once it runs (set up by open() before it starts).
    SettingsMap m_diskValues;
    std::uint64_t m_generation = 0;
    int m_newestSlot = -1;
    SlotState m_slotState[2] = {SlotState::Absent, SlotState::Absent};
    bool m_writerFailing = false;
    bool m_quietWriter = false;
};

}  // namespace engine
