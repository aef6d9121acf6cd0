#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

/// Finds the game's files under one resource root and a list of search paths inside it.
/// A file name never leaves the root: absolute names and names with a `..` part are refused.
class FileUtils {
public:
    /// The process-wide instance. Main thread only.
    static FileUtils& getInstance();

    /// Files larger than this are refused by `readFile` unless the caller asks for more.
    static constexpr std::size_t kDefaultReadLimit = 64u * 1024u * 1024u;

    /// Sets the folder every lookup starts from ("" means the current directory).
    void setResourceRoot(const std::string& directory);
    const std::string& getResourceRoot() const { return m_root; }
    /// Appends a folder, relative to the root, to the search list (after the root itself).
    /// Returns false and logs when the folder is absolute or climbs out with `..`.
    bool addSearchPath(const std::string& relativeDirectory);
    /// Forgets every added search path; the root itself stays searched.
    void removeAllSearchPaths();
    /// The search list in lookup order; the root is the first entry, "".
    const std::vector<std::string>& getSearchPaths() const { return m_searchPaths; }

    /// Full path of the first regular file named `fileName` along the search list, or "" when
    /// there is none or the name is refused (refusals are logged).
    std::string fullPathForFilename(const std::string& fileName);
    /// True when `fullPathForFilename` finds the file.
    bool isFileExist(const std::string& fileName);
    /// Whole contents of the regular file at `fullPath`, or nothing when it cannot be read, is
    /// not a regular file (a FIFO, a device) or is larger than `maxBytes` (logged either way).
    std::optional<std::string> readFile(const std::string& fullPath,
                                        std::size_t maxBytes = kDefaultReadLimit) const;

    /// True when `name` is relative and has no `..` part, so it stays below the root.
    static bool isSafeRelativeName(const std::string& name);
    /// `path` in double quotes for a message, followed by "(in DIR)", the working folder, when
    /// it is relative: the reader of the message learns where it was looked for.
    static std::string quotedPathForMessage(const std::string& path);

private:
    std::string joinPath(const std::string& searchPath, const std::string& fileName) const;

    std::string m_root;
    std::vector<std::string> m_searchPaths{""};
    std::unordered_map<std::string, std::string> m_foundPaths;
};

}  // namespace engine
