/*
 * Resolves relative file names to full paths by trying the resource root and then the added search
 * paths, and reads files by full path. Names and search paths are checked as text before they are
 * joined to the root. Found paths are cached by name, and each change to the root or the search
 * list empties that cache.
 */
#include "engine/io/FileUtils.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/base/Log.h"
#include "engine/io/RegularFile.h"

namespace engine {

FileUtils& FileUtils::getInstance() {
    static FileUtils instance;
    return instance;
}

// For "a.txt" with working folder /tmp the result is "a.txt" (in /tmp). An empty or absolute path
// is only quoted, as is a relative one when the working folder cannot be determined.
std::string FileUtils::quotedPathForMessage(const std::string& path) {
    std::string quoted = "\"" + path + "\"";
    if (path.empty() || path.front() == '/') return quoted;
    std::error_code code;
    const std::filesystem::path folder = std::filesystem::current_path(code);
    return code ? quoted : quoted + " (in " + folder.string() + ")";
}

// Compares whole parts between separators, so "a/../b" is refused while "a..b" passes. A NUL is
// refused because the C calls that later take the path would stop reading there.
bool FileUtils::isSafeRelativeName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.find('\0') != std::string::npos) return false;
    // A backslash is a separator on some hosts, so it is treated like one here as well.
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find_first_of("/\\", start);
        // The last part runs to the end of the name, so "a/.." is caught too; start then passes
        // the size and ends the loop.
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0 && end - start == 2) return false;
        start = end + 1;
    }
    return true;
}

void FileUtils::setResourceRoot(const std::string& directory) {
    // Trailing slashes are cut, "/data//" becoming "/data", but a lone "/" is kept because an
    // empty root means the current directory.
    m_root = directory;
    while (m_root.size() > 1 && m_root.back() == '/') m_root.pop_back();
    m_foundPaths.clear();
}

bool FileUtils::addSearchPath(const std::string& relativeDirectory) {
    std::string path = relativeDirectory;
    while (!path.empty() && path.back() == '/') path.pop_back();
    // "maps/" is stored as "maps", while "/" trims to nothing and is refused; the root is already
    // on the list.
    if (path.empty() || !isSafeRelativeName(path)) {
        ENGINE_LOG_ERROR(
            "FileUtils: refused search path '%s': it must be relative and stay "
            "inside the resource root",
            relativeDirectory.c_str());
        return false;
    }
    for (const std::string& existing : m_searchPaths) {
        // A folder already listed counts as success and keeps its place in the lookup order.
        if (existing == path) return true;
    }
    m_searchPaths.push_back(path);
    m_foundPaths.clear();
    return true;
}

void FileUtils::removeAllSearchPaths() {
    // The empty entry stands for the root; without it the lookup loop would have nothing to try.
    m_searchPaths.assign(1, "");
    m_foundPaths.clear();
}

// Root "/data", search path "maps" and "a.txt" give "/data/maps/a.txt"; with an empty root the
// result is the relative "maps/a.txt".
std::string FileUtils::joinPath(const std::string& searchPath, const std::string& fileName) const {
    std::string path = m_root;
    if (!path.empty() && path.back() != '/') path += '/';
    if (!searchPath.empty()) path += searchPath + '/';
    return path + fileName;
}

std::string FileUtils::fullPathForFilename(const std::string& fileName) {
    if (!isSafeRelativeName(fileName)) {
        ENGINE_LOG_ERROR(
            "FileUtils: refused file name '%s': it must be relative and stay inside "
            "the resource root",
            fileName.c_str());
        return "";
    }
    auto cached = m_foundPaths.find(fileName);
    // A hit is returned without another stat. Misses are not cached, so a file created later is
    // found on the next call.
    if (cached != m_foundPaths.end()) return cached->second;
    for (const std::string& searchPath : m_searchPaths) {
        std::string candidate = joinPath(searchPath, fileName);
        struct stat info;
        // A directory with the wanted name is passed over and the search goes on.
        if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
            m_foundPaths.emplace(fileName, candidate);
            return candidate;
        }
    }
    return "";
}

bool FileUtils::isFileExist(const std::string& fileName) {
    return !fullPathForFilename(fileName).empty();
}

// Takes a path as fullPathForFilename returns it, and the empty string that gives for a missing
// file is reported separately. An empty file yields an empty string, not nullopt.
std::optional<std::string> FileUtils::readFile(const std::string& fullPath,
                                               std::size_t maxBytes) const {
    if (fullPath.empty()) {
        ENGINE_LOG_ERROR("FileUtils: cannot read a file without a path");
        return std::nullopt;
    }
    std::string contents;
    std::string reason;
    if (readRegularFile(fullPath, maxBytes, &contents, &reason) != FileReadStatus::Ok) {
        ENGINE_LOG_ERROR("FileUtils: cannot read '%s': %s", fullPath.c_str(), reason.c_str());
        return std::nullopt;
    }
    return contents;
}

}  // namespace engine
