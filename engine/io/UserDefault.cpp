/*
 * Keeps typed settings in memory and saves them as complete, numbered generations in two
 * alternating slot files. Getters and setters work on m_values in the calling thread; each change
 * also goes to m_pending, which handOff moves into m_queue under m_mutex and numbers with a
 * ticket. The writer thread, or the caller where there are no threads, merges the queue into
 * m_diskValues and writes that whole map. waitFor blocks on a ticket and tells whether it reached
 * the disk. The folder must be set before the first access, because that access opens the store
 * and an empty folder name means nothing is saved.
 */
#include "engine/io/UserDefault.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/system/Threads.h"

namespace engine {

// The index is the slot number used by m_slotState and m_newestSlot. The temporary file lives in
// the same folder, as a rename cannot cross file systems.
const char* const UserDefault::kSlotNames[2] = {"settings-a.store", "settings-b.store"};
const char* const UserDefault::kTemporaryName = "settings.store.tmp";

// The instance is built on the first call, which C++ makes thread-safe. The accessors use m_values
// without a lock, though, so they belong on one thread.
UserDefault& UserDefault::getInstance() {
    static UserDefault store;
    return store;
}

UserDefault::UserDefault(std::shared_ptr<StoreFileSystem> files)
    : m_files(files ? std::move(files) : createPosixStoreFileSystem()) {}

// The forced hand-off also retries a save that failed earlier. The folder is unlocked only after
// the writer has ended, so no write happens without the lock it was opened with.
UserDefault::~UserDefault() {
    // No logging here: the process-wide store may outlive the log sink at exit.
    if (m_open) waitFor(handOff(true));
    stopWriter();
    if (m_lockHandle >= 0) m_files->unlockDirectory(m_lockHandle);
}

// Closing first sends outstanding changes to the old folder; the next access then loads from the
// new one. Trailing slashes go, so "/data/save//" becomes "/data/save", but a lone "/" stays.
void UserDefault::setStorePath(const std::string& directory) {
    close();
    m_directory = directory;
    while (m_directory.size() > 1 && m_directory.back() == '/') m_directory.pop_back();
}

void UserDefault::setFileSystem(std::shared_ptr<StoreFileSystem> files) {
    close();
    m_files = files ? std::move(files) : createPosixStoreFileSystem();
}

std::string UserDefault::slotPath(int slot) const { return m_directory + "/" + kSlotNames[slot]; }

void UserDefault::ensureOpen() {
    if (!m_open) open();
}

void UserDefault::close() {
    // Without this return, flush would open a store that nobody has used yet, just to close it.
    if (!m_open && m_lockHandle < 0) return;
    // The order matters: write while the folder is still locked, end the writer, and only then let
    // another store have the folder.
    flush();
    stopWriter();
    if (m_lockHandle >= 0) m_files->unlockDirectory(m_lockHandle);
    m_lockHandle = -1;
    m_lockedOut = false;
    m_open = false;
    m_openResult = StoreOpenResult::NotOpened;
    m_values.clear();
    m_pending.clear();
}

// Only HeldElsewhere stops this store from saving, through m_lockedOut, and even then its values
// are still read. When the folder cannot be made or locked, saving goes on without a lock.
void UserDefault::lockFolder() {
    m_lockedOut = false;
    // The folder is made here rather than at the first save, so that the lock covers it from
    // the start: two games starting on a new folder must not both write.
    if (!m_files->makeDirectories(m_directory)) return;  // saves will report it
    switch (m_files->lockDirectory(m_directory, &m_lockHandle)) {
        case StoreLockStatus::Acquired: break;
        case StoreLockStatus::HeldElsewhere:
            m_lockHandle = -1;
            m_lockedOut = true;
            ENGINE_LOG_ERROR(
                "UserDefault: the data folder '%s' is in use by another game; this one will not "
                "save to it",
                m_directory.c_str());
            break;
        case StoreLockStatus::Unavailable:
            m_lockHandle = -1;
            ENGINE_LOG_WARNING(
                "UserDefault: cannot lock the data folder '%s' (%s); a second game on it would go "
                "unnoticed",
                m_directory.c_str(), std::strerror(errno));
            break;
    }
}

// Reads both slots and starts from the newest one that decodes. With generation 7 good in slot 0
// and a damaged slot 1, it loads 7 and reports Recovered; the next save sets slot 1 aside and
// writes generation 8 there. No writer runs while the store is closed, so the writer's fields can
// be set here without the mutex.
void UserDefault::open() {
    if (m_directory.empty()) {
        // Never a guessed folder: saves written beside wherever the process started would be
        // lost to the player.
        ENGINE_LOG_ERROR("UserDefault: no data folder was given; nothing of this run is saved");
        m_values.clear();
        m_diskValues.clear();
        m_generation = 0;
        m_valueBytes = 0;
        for (SlotState& state : m_slotState) state = SlotState::Absent;
        m_newestSlot = -1;
        m_writerFailing = false;
        m_openResult = StoreOpenResult::Absent;
        m_open = true;
        return;
    }
    lockFolder();
    struct Slot {
        SlotState state = SlotState::Absent;
        std::uint64_t generation = 0;
        SettingsMap values;
    } slots[2];
    bool anyDamaged = false;
    int best = -1;
    for (int i = 0; i < 2; ++i) {
        std::string path = slotPath(i);
        std::string data;
        std::string reason;
        StoreReadStatus status = m_files->readFile(path, kSettingsMaxBytes, &data, &reason);
        if (status == StoreReadStatus::Absent) continue;
        // Both an unreadable file and one that fails to decode fall through to the Damaged marking
        // below, which keeps writeGeneration from replacing them before setAside has moved them.
        if (status == StoreReadStatus::Unreadable) {
            reason = "cannot be read: " + reason;
        } else if (decodeSettings(data, &slots[i].values, &slots[i].generation, &reason)) {
            slots[i].state = SlotState::Good;
            // Slot 0 is kept when both generations are equal, since neither is then newer.
            if (best < 0 || isNewerGeneration(slots[i].generation, slots[best].generation)) {
                best = i;
            }
            continue;
        }
        slots[i].state = SlotState::Damaged;
        anyDamaged = true;
        ENGINE_LOG_ERROR("UserDefault: '%s' %s; it is kept and set aside before the next save",
                         path.c_str(), reason.c_str());
    }
    for (int i = 0; i < 2; ++i) m_slotState[i] = slots[i].state;
    m_newestSlot = best;
    if (best >= 0) {
        m_values = std::move(slots[best].values);
        m_generation = slots[best].generation;
        m_openResult = anyDamaged ? StoreOpenResult::Recovered : StoreOpenResult::Opened;
        if (anyDamaged) {
            ENGINE_LOG_ERROR("UserDefault: opened the last good copy '%s' (generation %llu)",
                             slotPath(best).c_str(), static_cast<unsigned long long>(m_generation));
        }
    } else {
        m_values.clear();
        m_generation = 0;
        m_openResult = anyDamaged ? StoreOpenResult::Unreadable : StoreOpenResult::Absent;
        if (anyDamaged) {
            ENGINE_LOG_ERROR("UserDefault: no readable copy in '%s'; starting from defaults",
                             m_directory.c_str());
        }
    }
    m_valueBytes = 0;
    for (const auto& [key, value] : m_values) m_valueBytes += encodedEntrySize(key, value);
    // The writer gets its own copy, so it can encode a save while the main thread goes on changing
    // m_values.
    m_diskValues = m_values;
    m_writerFailing = false;
    m_open = true;
}

// A key stored with another type counts as missing, so the getters return their default for it.
// The pointer refers into m_values, so use it before the map changes.
const SettingsValue* UserDefault::find(const std::string& key, SettingsType type) {
    ensureOpen();
    auto found = m_values.find(key);
    if (found == m_values.end() || found->second.type != type) return nullptr;
    return &found->second;
}

bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) {
    const SettingsValue* value = find(key, SettingsType::Bool);
    return value ? value->text == "true" : defaultValue;
}

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) {
    const SettingsValue* value = find(key, SettingsType::Integer);
    // The text needs no check here: it came from std::to_string or passed the 32-bit test in
    // decodeSettings.
    return value ? static_cast<int>(std::strtol(value->text.c_str(), nullptr, 10)) : defaultValue;
}

std::string UserDefault::getStringForKey(const std::string& key, const std::string& defaultValue) {
    const SettingsValue* value = find(key, SettingsType::String);
    return value ? value->text : defaultValue;
}

bool UserDefault::hasKey(const std::string& key) {
    ensureOpen();
    return m_values.count(key) != 0;
}

void UserDefault::setBoolForKey(const std::string& key, bool value) {
    set(key, SettingsType::Bool, value ? "true" : "false");
}

void UserDefault::setIntegerForKey(const std::string& key, int value) {
    set(key, SettingsType::Integer, std::to_string(value));
}

void UserDefault::setStringForKey(const std::string& key, const std::string& value) {
    set(key, SettingsType::String, value);
}

// The sum is taken in long long and clamped, so 2147483000 + 1000 stores 2147483647 instead of
// overflowing. The value is read back for the result because set may refuse it, and the caller
// then gets what is really stored.
int UserDefault::addToIntegerForKey(const std::string& key, int delta, int defaultValue) {
    long long sum = static_cast<long long>(getIntegerForKey(key, defaultValue)) + delta;
    int value = static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
    setIntegerForKey(key, value);
    return getIntegerForKey(key, defaultValue);
}

// Updates m_values at once and notes the change in m_pending for the next hand-off. A value of
// another type replaces the old one. A refused value leaves the old entry as it was.
void UserDefault::set(const std::string& key, SettingsType type, std::string text) {
    ensureOpen();
    auto found = m_values.find(key);
    if (found != m_values.end() && found->second.type == type && found->second.text == text) {
        return;  // the player record rewrites whole groups; unchanged keys cost no save
    }
    SettingsValue value{type, std::move(text)};
    // m_valueBytes already includes the old entry, so subtracting it first cannot go below zero.
    // Changing "coins" from 99 to 100 takes the entry from 14 to 15 bytes. Entries that do not
    // grow are accepted even when the store is over the limit.
    std::size_t oldBytes = found == m_values.end() ? 0 : encodedEntrySize(key, found->second);
    std::size_t newBytes = encodedEntrySize(key, value);
    // A store that could not be read back would lose everything in it.
    if (newBytes > oldBytes &&
        m_valueBytes - oldBytes + newBytes > kSettingsMaxBytes - kSettingsFramingBytes) {
        ENGINE_LOG_ERROR(
            "UserDefault: refused a %zu-byte value for '%.64s': the store would grow past %zu "
            "bytes",
            value.text.size(), key.c_str(), kSettingsMaxBytes);
        return;
    }
    m_valueBytes = m_valueBytes - oldBytes + newBytes;
    if (found == m_values.end()) {
        m_values.emplace(key, value);
    } else {
        found->second = value;
    }
    // Moved only now, after m_values has received its copy.
    m_pending.push_back({key, std::move(value)});
}

std::vector<std::pair<std::string, SettingsValue>> UserDefault::entries() {
    ensureOpen();
    return {m_values.begin(), m_values.end()};
}

// Passes the pending changes on and returns the ticket to wait for. With nothing new it returns
// the last ticket, so a waiter still covers batches in progress. After a failed write, force
// issues a ticket with no changes: m_diskValues still holds the unsaved ones, and the new ticket
// makes the writer try them again.
std::uint64_t UserDefault::handOff(bool force) {
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_pending.empty() && !(force && m_lastWriteFailed)) return m_queuedTicket;
    if (m_queue.empty()) {
        m_queue.swap(m_pending);
    } else {
        // The writer has not taken the previous batch yet, so these go behind it to keep the order
        // of the changes.
        for (Change& change : m_pending) m_queue.push_back(std::move(change));
        m_pending.clear();
    }
    std::uint64_t ticket = ++m_queuedTicket;
    if (!kThreadsAvailable) {
        // No writer thread to hand to: the batch is written here (the browser's file system
        // is memory; its host persists the folder after the write).
        writeQueued(lock);
        return ticket;
    }
    // The thread starts with the first batch, or again after stopWriter. It cannot miss the
    // wake-up, because its wait checks the ticket numbers before sleeping.
    bool start = !m_writer.joinable();
    lock.unlock();
    if (start) m_writer = std::thread(&UserDefault::writerLoop, this);
    m_wake.notify_one();
    return ticket;
}

// m_handledTicket advances on failure too, so a failing disk cannot block the caller forever. If
// ticket 4 fails and 5 succeeds, both count as written, since the save for 5 holds the whole map
// including the changes of 4.
bool UserDefault::waitFor(std::uint64_t ticket) {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_done.wait(lock, [&] { return m_handledTicket >= ticket; });
    return m_writtenTicket >= ticket;
}

// Returns once the writer has worked through its queue and ended. It must be called without
// m_mutex, which the writer needs to finish.
void UserDefault::stopWriter() {
    if (!m_writer.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_one();
    m_writer.join();
    std::lock_guard<std::mutex> lock(m_mutex);
    // If this stayed set, the next writer would leave after its first batch while still joinable;
    // handOff would then start no other, and waitFor would hang.
    m_stop = false;
}

bool UserDefault::flush() {
    ensureOpen();
    // Forced, so it retries an earlier failure even when nothing has changed since.
    bool ok = waitFor(handOff(true));
    drainWriterLogs();
    if (!ok) ENGINE_LOG_ERROR("UserDefault: flush failed; the changes stay pending");
    return ok;
}

// Gathers all changes of a frame into one save and does not wait for it. An unopened store stays
// unopened. A failed save is not retried here until there is a new change.
void UserDefault::onFrameEnd() {
    if (!m_open) return;
    handOff(false);
    drainWriterLogs();
}

// Waits for the disk, as a mobile system may end a background app without another call.
void UserDefault::onEnterBackground() {
    if (m_open) flush();
}

// The store stays open and locked after this; a later change would start a new writer through
// handOff.
void UserDefault::onExit() {
    if (!m_open) return;
    flush();
    stopWriter();
}

void UserDefault::writerLoop() {
    std::unique_lock<std::mutex> lock(m_mutex);
    while (true) {
        m_wake.wait(lock, [&] { return m_stop || m_queuedTicket > m_handledTicket; });
        // Equal tickets mean the wait ended because of m_stop alone, so batches already queued are
        // written before the thread leaves.
        if (m_queuedTicket == m_handledTicket) break;
        writeQueued(lock);
    }
}

// Called with the lock held and returns with it held, but does the file work without it, so the
// main thread can queue more meanwhile. It also has to be free because logWriter takes the same
// mutex.
void UserDefault::writeQueued(std::unique_lock<std::mutex>& lock) {
    std::vector<Change> batch;
    batch.swap(m_queue);
    // Read under the same lock as the swap, so it covers exactly the changes taken. Later ones get
    // a higher ticket and another pass.
    std::uint64_t target = m_queuedTicket;
    lock.unlock();
    // Batches are applied in the order they were handed over, so the newest value wins.
    for (Change& change : batch) m_diskValues[change.key] = std::move(change.value);
    // A disk that keeps failing is reported once, not on every frame that saves.
    m_quietWriter = m_writerFailing;
    bool ok = writeGeneration();
    if (ok && m_writerFailing) {
        m_quietWriter = false;
        logWriter("saving works again");
    }
    m_writerFailing = !ok;
    lock.lock();
    // One pass may settle several tickets: if 5, 6 and 7 were queued together, all their waiters
    // are released.
    m_handledTicket = target;
    if (ok) m_writtenTicket = target;
    m_lastWriteFailed = !ok;
    m_done.notify_all();
}

// Writes all of m_diskValues as the next generation. Generation, newest slot and state advance
// only after writeSlot succeeds, so a failed attempt is repeated with the same number.
bool UserDefault::writeGeneration() {
    if (m_directory.empty()) {
        logWriter("not saved: no data folder was given");
        return false;
    }
    if (m_lockedOut) {
        logWriter("not saved: the data folder '" + m_directory + "' is in use by another game");
        return false;
    }
    // Repeated for each save, since the folder may have been removed, or could not be made, when
    // the store was opened.
    if (!m_files->makeDirectories(m_directory)) {
        logWriter("cannot create the folder '" + m_directory + "': " + std::strerror(errno));
        return false;
    }
    // The newest good copy stays untouched; the other slot takes the new generation.
    int preferred = m_newestSlot == 0 ? 1 : 0;
    int slot = -1;
    // With slot 1 newest, slot 0 is tried first. The other slot is used only if the first is
    // damaged and cannot be moved away.
    for (int candidate : {preferred, 1 - preferred}) {
        if (m_slotState[candidate] != SlotState::Damaged || setAside(candidate)) {
            slot = candidate;
            break;
        }
    }
    if (slot < 0) {
        logWriter("no store file can be written without losing an unreadable one");
        return false;
    }
    // Unsigned: past 2^64 - 1 the count wraps to 0, which still compares as newer.
    if (!writeSlot(slot, encodeSettings(m_diskValues, m_generation + 1))) return false;
    ++m_generation;
    m_newestSlot = slot;
    m_slotState[slot] = SlotState::Good;
    return true;
}

// Moves a damaged slot file out of the way so that the slot can be written. If
// "settings-a.store.unreadable-0" is taken, the file becomes "settings-a.store.unreadable-1". On
// failure the slot stays Damaged and must not be written.
bool UserDefault::setAside(int slot) {
    std::string path = slotPath(slot);
    std::string aside;
    // The first free number; the rename itself refuses a name that exists, so an earlier
    // copy is never written over, not even one that appears meanwhile.
    for (std::uint64_t n = 0;; ++n) {
        aside = path + ".unreadable-" + std::to_string(n);
        if (m_files->fileExists(aside)) continue;
        if (m_files->renameWithoutReplacing(path, aside)) break;
        if (errno == EEXIST) continue;
        logWriter("cannot set aside '" + path + "': " + std::strerror(errno));
        return false;
    }
    m_files->syncDirectory(m_directory);
    m_slotState[slot] = SlotState::Absent;
    logWriter("set aside the unreadable '" + path + "' as '" + aside + "'");
    return true;
}

// The contents are synced before the rename, as otherwise a power cut could leave the slot's name
// on a file without its data. Until the rename the slot keeps its old file, and a leftover
// temporary file is replaced by the next createFile.
bool UserDefault::writeSlot(int slot, const std::string& contents) {
    std::string temporary = m_directory + "/" + kTemporaryName;
    int handle = m_files->createFile(temporary);
    if (handle < 0) {
        logWriter("cannot create '" + temporary + "': " + std::strerror(errno));
        return false;
    }
    bool ok = m_files->writeFile(handle, contents.data(), contents.size());
    if (!ok) logWriter("cannot write '" + temporary + "': " + std::strerror(errno));
    if (ok && !(ok = m_files->syncFile(handle))) {
        logWriter("cannot sync '" + temporary + "': " + std::strerror(errno));
    }
    // Closed even after a failed write or sync, so the handle does not leak; its own error is
    // reported only when nothing failed before.
    if (!m_files->closeFile(handle) && ok) {
        logWriter("cannot close '" + temporary + "': " + std::strerror(errno));
        ok = false;
    }
    if (!ok) return false;
    std::string path = slotPath(slot);
    if (!m_files->renameFile(temporary, path)) {
        logWriter("cannot rename '" + temporary + "' to '" + path + "': " + std::strerror(errno));
        return false;
    }
    // Until the folder is synced the rename may not survive a power cut; the slot is not taken
    // as the newest, so the next save replaces it again and the older copy stays intact.
    m_slotState[slot] = SlotState::Good;
    if (!m_files->syncDirectory(m_directory)) {
        logWriter("cannot sync the folder '" + m_directory + "': " + std::strerror(errno));
        return false;
    }
    return true;
}

// Lines are stored here and reach the log through drainWriterLogs, on the thread that calls flush
// or onFrameEnd. Calling this with m_mutex held would deadlock.
void UserDefault::logWriter(const std::string& line) {
    if (m_quietWriter) return;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_writerLogs.push_back("UserDefault: " + line);
}

void UserDefault::drainWriterLogs() {
    std::vector<std::string> lines;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Taken out under the lock but logged after it, so a slow log does not hold up the writer.
        lines.swap(m_writerLogs);
    }
    for (const std::string& line : lines) ENGINE_LOG_ERROR("%s", line.c_str());
}

}  // namespace engine
