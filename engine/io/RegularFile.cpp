#include "engine/io/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

namespace {

FileReadStatus refuse(FileReadStatus status, int error, const std::string& text,
                      std::string* reason) {
    if (reason) *reason = text;
    errno = error;
    return status;
}

// One read, again when a signal interrupts it; -1 with errno set when it fails.
ssize_t readRetrying(int fd, char* into, std::size_t bytes) {
    for (;;) {
        const ssize_t got = ::read(fd, into, bytes);
        if (got >= 0 || errno != EINTR) return got;
    }
}

// Closes `fd` after a failed read and says why.
FileReadStatus failedRead(int fd, std::string* reason) {
    int error = errno;
    ::close(fd);
    return refuse(FileReadStatus::Failed, error, std::strerror(error), reason);
}

// Opens `path` for reading if it is a regular file; `fd` and `info` are set when Ok.
FileReadStatus openRegular(const std::string& path, int& fd, struct stat& info,
                           std::string* reason) {
    // O_NONBLOCK: opening a FIFO with no writer would otherwise wait for ever.
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        int error = errno;
        return refuse(error == ENOENT ? FileReadStatus::Absent : FileReadStatus::Failed, error,
                      std::strerror(error), reason);
    }
    if (::fstat(fd, &info) != 0) {
        int error = errno;
        ::close(fd);
        return refuse(FileReadStatus::Failed, error, std::strerror(error), reason);
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return refuse(FileReadStatus::NotRegular, EINVAL, "not a regular file", reason);
    }
    return FileReadStatus::Ok;
}

}  // namespace

FileReadStatus readRegularFile(const std::string& path, std::size_t maxBytes, std::string* contents,
                               std::string* reason) {
    int fd = -1;
    struct stat info;
    if (FileReadStatus opened = openRegular(path, fd, info, reason); opened != FileReadStatus::Ok)
        return opened;
    auto tooLarge = [&] {
        return refuse(FileReadStatus::TooLarge, EFBIG,
                      "larger than " + std::to_string(maxBytes) + " bytes, the most allowed",
                      reason);
    };
    if (info.st_size < 0 || static_cast<unsigned long long>(info.st_size) > maxBytes) {
        ::close(fd);
        return tooLarge();
    }
    std::string data;
    data.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[64 * 1024];
    while (true) {
        const ssize_t got = readRetrying(fd, buffer, sizeof buffer);
        if (got < 0) return failedRead(fd, reason);
        if (got == 0) break;
        // The size was checked at open; a file that grows while read is held to it as well.
        if (static_cast<std::size_t>(got) > maxBytes - data.size()) {
            ::close(fd);
            return tooLarge();
        }
        data.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    *contents = std::move(data);
    return FileReadStatus::Ok;
}

FileReadStatus readRegularFileHead(const std::string& path, std::size_t headBytes,
                                   std::string* head, std::string* reason) {
    int fd = -1;
    struct stat info;
    if (FileReadStatus opened = openRegular(path, fd, info, reason); opened != FileReadStatus::Ok)
        return opened;
    std::string data(headBytes, '\0');
    std::size_t have = 0;
    while (have < headBytes) {
        const ssize_t got = readRetrying(fd, data.data() + have, headBytes - have);
        if (got < 0) return failedRead(fd, reason);
        if (got == 0) break;
        have += static_cast<std::size_t>(got);
    }
    ::close(fd);
    data.resize(have);
    *head = std::move(data);
    return FileReadStatus::Ok;
}

}  // namespace engine
