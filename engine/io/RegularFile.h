#pragma once

#include <cstddef>
#include <string>

namespace engine {

/// How reading an outside file went.
enum class FileReadStatus { Ok, Absent, NotRegular, TooLarge, Failed };

/// Reads the whole regular file at `path` into `contents` (only touched when Ok). The file is
/// opened without blocking and checked before a byte is read, so a FIFO, a device or a
/// directory is refused at once instead of hanging or streaming without end; a file larger
/// than `maxBytes` (or one that grows past it while read) is refused. When not Ok, `reason`
/// (if given) says why in a few words and errno holds the cause.
FileReadStatus readRegularFile(const std::string& path, std::size_t maxBytes, std::string* contents,
                               std::string* reason = nullptr);
/// The first `headBytes` of the regular file at `path` (all of it when shorter) into `head`,
/// with the same checks as readRegularFile before a byte is read.
FileReadStatus readRegularFileHead(const std::string& path, std::size_t headBytes,
                                   std::string* head, std::string* reason = nullptr);

}  // namespace engine
