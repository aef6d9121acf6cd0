#include "engine/io/StoreFileSystem.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "engine/io/RegularFile.h"

namespace engine {

namespace {

class PosixStoreFileSystem : public StoreFileSystem {
public:
    StoreReadStatus readFile(const std::string& path, std::size_t maxBytes, std::string* contents,
                             std::string* reason) override {
        switch (readRegularFile(path, maxBytes, contents, reason)) {
            case FileReadStatus::Ok: return StoreReadStatus::Ok;
            case FileReadStatus::Absent: return StoreReadStatus::Absent;
            default: return StoreReadStatus::Unreadable;
        }
    }

    bool fileExists(const std::string& path) override {
        struct stat info;
        return ::lstat(path.c_str(), &info) == 0;
    }

    int createFile(const std::string& path) override {
        // A left-over file of a killed save, or a link planted in its place, is removed (the
        // link itself, not what it points to); O_EXCL | O_NOFOLLOW then make sure the save
        // writes only a file it has just created.
        if (::unlink(path.c_str()) != 0 && errno != ENOENT) return -1;
        return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    }

    bool writeFile(int handle, const char* data, std::size_t size) override {
        while (size > 0) {
            ssize_t done = ::write(handle, data, size);
            if (done < 0 && errno == EINTR) continue;
            if (done <= 0) return false;
            data += done;
            size -= static_cast<std::size_t>(done);
        }
        return true;
    }

    bool syncFile(int handle) override { return ::fsync(handle) == 0; }

    bool closeFile(int handle) override { return ::close(handle) == 0; }

    bool renameFile(const std::string& from, const std::string& to) override {
        return ::rename(from.c_str(), to.c_str()) == 0;
    }

    bool renameWithoutReplacing(const std::string& from, const std::string& to) override {
#if defined(SYS_renameat2) && defined(RENAME_NOREPLACE)
        if (::syscall(SYS_renameat2, AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(),
                      RENAME_NOREPLACE) == 0) {
            return true;
        }
        if (errno != EINVAL && errno != ENOSYS) return false;
#endif
        // Without renameat2: a hard link fails on an existing name, so it cannot replace one.
        if (::link(from.c_str(), to.c_str()) != 0) return false;
        return ::unlink(from.c_str()) == 0;
    }

    bool syncDirectory(const std::string& directory) override {
        int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return false;
        bool ok = ::fsync(fd) == 0;
        int saved = errno;
        ::close(fd);
        errno = saved;
        return ok;
    }

    bool makeDirectories(const std::string& directory) override {
        if (directory.empty()) return false;
        std::string partial;
        std::size_t start = 0;
        while (start <= directory.size()) {
            std::size_t end = directory.find('/', start);
            if (end == std::string::npos) end = directory.size();
            partial = directory.substr(0, end);
            if (!partial.empty() && ::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) {
                return false;
            }
            start = end + 1;
        }
        struct stat info;
        return ::stat(directory.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    }

    StoreLockStatus lockDirectory(const std::string& directory, int* handle) override {
        // The folder itself is locked: no lock file that could be planted, removed or left
        // behind. flock belongs to the open file, so a second store in this process is refused
        // as well, and the kernel drops the lock when the process dies.
        int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return StoreLockStatus::Unavailable;
        while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            if (errno == EINTR) continue;
            int error = errno;
            ::close(fd);
            errno = error;
            return error == EWOULDBLOCK ? StoreLockStatus::HeldElsewhere
                                        : StoreLockStatus::Unavailable;
        }
        *handle = fd;
        return StoreLockStatus::Acquired;
    }

    void unlockDirectory(int handle) override {
        if (handle >= 0) ::close(handle);
    }
};

}  // namespace

std::shared_ptr<StoreFileSystem> createPosixStoreFileSystem() {
    return std::make_shared<PosixStoreFileSystem>();
}

}  // namespace engine
