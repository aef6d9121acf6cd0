#include "engine/io/StoreFileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace engine {

namespace {

class PosixStoreFileSystem : public StoreFileSystem {
public:
    StoreReadStatus readFile(const std::string& path, std::string* contents) override {
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return errno == ENOENT ? StoreReadStatus::Absent : StoreReadStatus::Unreadable;
        std::string data;
        char buffer[16 * 1024];
        while (true) {
            ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) {
                int saved = errno;
                ::close(fd);
                errno = saved;
                return StoreReadStatus::Unreadable;
            }
            if (got == 0) break;
            data.append(buffer, static_cast<std::size_t>(got));
        }
        ::close(fd);
        *contents = std::move(data);
        return StoreReadStatus::Ok;
    }

    bool fileExists(const std::string& path) override {
        struct stat info;
        return ::lstat(path.c_str(), &info) == 0;
    }

    int createFile(const std::string& path) override {
        return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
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
};

}  // namespace

std::shared_ptr<StoreFileSystem> createPosixStoreFileSystem() {
    return std::make_shared<PosixStoreFileSystem>();
}

}  // namespace engine
