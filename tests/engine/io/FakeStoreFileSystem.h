#pragma once

#include <cerrno>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "engine/io/StoreFileSystem.h"

namespace testing_io {

// An in-memory folder that models what survives a crash: file data lives until fsync, names
// (creations, renames) until the folder is synced. Any operation can be set to fail at its
// Nth call, once, for ever, or by "crashing": the call and every later one fail, and a partial
// write leaves half its bytes. `reboot` then keeps only what was durable.
class FakeStoreFileSystem : public engine::StoreFileSystem {
public:
    enum class Op { Create, Write, Sync, Close, Rename, SyncDirectory, Count };
    enum class Mode { FailOnce, FailForever, Crash };

    // Arms a fault at the `nth` (1-based) call of `op` counted from now.
    void injectFault(Op op, int nth, Mode mode) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_fault = Fault{op, m_calls[static_cast<int>(op)] + nth, mode, true};
    }
    void clearFault() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_fault.armed = false;
    }
    bool crashed() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_dead;
    }
    // After a crash the folder works again. A power cut keeps only durable names and data; a
    // killed process keeps everything it had written (the kernel still has it).
    void reboot(bool powerCut) {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (powerCut) {
            m_names = m_durableNames;
            for (auto& [name, inode] : m_names) inode->data = inode->durable;
        } else {
            m_durableNames = m_names;
            for (auto& [name, inode] : m_names) inode->durable = inode->data;
        }
        m_handles.clear();
        m_dead = false;
        m_fault.armed = false;
    }
    // Puts a file in place as if it had always been there (durable).
    void placeFile(const std::string& path, const std::string& data) {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto inode = std::make_shared<Inode>();
        inode->data = inode->durable = data;
        m_names[path] = inode;
        m_durableNames[path] = inode;
    }
    bool contents(const std::string& path, std::string* data) const {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto found = m_names.find(path);
        if (found == m_names.end()) return false;
        *data = found->second->data;
        return true;
    }
    void makeUnreadable(const std::string& path) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_unreadable[path] = true;
    }
    std::map<std::string, std::string> files() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::map<std::string, std::string> out;
        for (const auto& [name, inode] : m_names) out[name] = inode->data;
        return out;
    }

    engine::StoreReadStatus readFile(const std::string& path, std::size_t maxBytes,
                                     std::string* data, std::string* reason) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_dead || m_unreadable.count(path)) {
            errno = EIO;
            *reason = "cannot be read: Input/output error";
            return engine::StoreReadStatus::Unreadable;
        }
        auto found = m_names.find(path);
        if (found == m_names.end()) {
            errno = ENOENT;
            return engine::StoreReadStatus::Absent;
        }
        if (found->second->data.size() > maxBytes) {
            errno = EFBIG;
            *reason = "larger than " + std::to_string(maxBytes) + " bytes, the most allowed";
            return engine::StoreReadStatus::Unreadable;
        }
        *data = found->second->data;
        return engine::StoreReadStatus::Ok;
    }
    bool fileExists(const std::string& path) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_names.count(path) != 0;
    }
    int createFile(const std::string& path) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (faulted(Op::Create)) return -1;
        // Always a new file: whatever had the name is unlinked first.
        auto inode = std::make_shared<Inode>();
        m_names[path] = inode;
        m_handles[++m_nextHandle] = inode;
        return m_nextHandle;
    }
    bool writeFile(int handle, const char* data, std::size_t size) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto inode = handleInode(handle);
        bool crashing = m_fault.armed && m_fault.op == Op::Write && m_fault.mode == Mode::Crash &&
                        m_calls[static_cast<int>(Op::Write)] + 1 == m_fault.at;
        if (faulted(Op::Write)) {
            if (crashing && inode) inode->data.append(data, size / 2);
            return false;
        }
        if (!inode) return false;
        inode->data.append(data, size);
        return true;
    }
    bool syncFile(int handle) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (faulted(Op::Sync)) return false;
        auto inode = handleInode(handle);
        if (!inode) return false;
        inode->durable = inode->data;
        return true;
    }
    bool closeFile(int handle) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        bool failed = faulted(Op::Close);
        m_handles.erase(handle);
        return !failed;
    }
    bool renameFile(const std::string& from, const std::string& to) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (faulted(Op::Rename)) return false;
        auto found = m_names.find(from);
        if (found == m_names.end()) {
            errno = ENOENT;
            return false;
        }
        m_names[to] = found->second;
        m_names.erase(found);
        return true;
    }
    bool renameWithoutReplacing(const std::string& from, const std::string& to) override {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_names.count(to)) {
                errno = EEXIST;
                return false;
            }
        }
        return renameFile(from, to);
    }
    bool syncDirectory(const std::string&) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (faulted(Op::SyncDirectory)) return false;
        m_durableNames = m_names;
        return true;
    }
    bool makeDirectories(const std::string&) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_dead) {
            errno = EIO;
            return false;
        }
        return true;
    }

    // One lock per folder, as flock gives: a second store on the folder is refused.
    engine::StoreLockStatus lockDirectory(const std::string& directory, int* handle) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const auto& [held, folder] : m_locks) {
            if (folder == directory) return engine::StoreLockStatus::HeldElsewhere;
        }
        *handle = ++m_nextHandle;
        m_locks[*handle] = directory;
        return engine::StoreLockStatus::Acquired;
    }
    void unlockDirectory(int handle) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_locks.erase(handle);
    }

private:
    struct Inode {
        std::string data;
        std::string durable;
    };
    struct Fault {
        Op op = Op::Create;
        int at = 0;
        Mode mode = Mode::FailOnce;
        bool armed = false;
    };

    // Counts the call and tells whether it fails.
    bool faulted(Op op) {
        int call = ++m_calls[static_cast<int>(op)];
        if (m_dead) {
            errno = EIO;
            return true;
        }
        if (!m_fault.armed || m_fault.op != op || call < m_fault.at) return false;
        if (m_fault.mode == Mode::FailOnce && call > m_fault.at) return false;
        if (m_fault.mode == Mode::Crash) m_dead = true;
        errno = EIO;
        return true;
    }
    std::shared_ptr<Inode> handleInode(int handle) {
        auto found = m_handles.find(handle);
        return found == m_handles.end() ? nullptr : found->second;
    }

    mutable std::mutex m_mutex;
    std::map<std::string, std::shared_ptr<Inode>> m_names;
    std::map<std::string, std::shared_ptr<Inode>> m_durableNames;
    std::map<int, std::shared_ptr<Inode>> m_handles;
    std::map<std::string, bool> m_unreadable;
    std::map<int, std::string> m_locks;
    int m_calls[static_cast<int>(Op::Count)] = {};
    int m_nextHandle = 0;
    bool m_dead = false;
    Fault m_fault;
};

}  // namespace testing_io
