#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/Log.h"

namespace testsupport {

/// Collects log lines while alive (from any thread) and restores the previous sink afterwards.
/// The one capture of every suite; the older names (enginetest::, pieces_test::,
/// testing_io::LogCapture) are this class.
class LogCapture {
public:
    /// The lines so far. Read as a vector (capture.lines.size(), capture.lines[0]) while no
    /// other thread logs, or called (capture.lines()) for a copy taken under the lock.
    struct Lines : std::vector<std::string> {
        std::vector<std::string> operator()() const {
            std::lock_guard<std::mutex> lock(*guard);
            return *this;
        }
        std::shared_ptr<std::mutex> guard;
    };

    LogCapture() {
        lines.guard = m_mutex;
        m_previous = engine::setLogSink([this](engine::LogLevel level, const std::string& line) {
            std::lock_guard<std::mutex> lock(*m_mutex);
            lines.push_back(line);
            if (level == engine::LogLevel::Error) m_errors.push_back(line);
        });
    }
    ~LogCapture() { engine::setLogSink(m_previous); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    /// The error-level lines so far.
    std::vector<std::string> errors() const {
        std::lock_guard<std::mutex> lock(*m_mutex);
        return m_errors;
    }
    /// The messages of the failed assertions so far (the engine's misuse reports among them),
    /// without their "Assert failed: " prefix.
    std::vector<std::string> assertions() const {
        static const std::string prefix = "Assert failed: ";
        std::lock_guard<std::mutex> lock(*m_mutex);
        std::vector<std::string> found;
        for (const std::string& line : lines)
            if (line.rfind(prefix, 0) == 0) found.push_back(line.substr(prefix.size()));
        return found;
    }
    /// True when some line contains `text`.
    bool contains(const std::string& text) const {
        std::lock_guard<std::mutex> lock(*m_mutex);
        for (const std::string& line : lines) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    }
    void clear() {
        std::lock_guard<std::mutex> lock(*m_mutex);
        lines.clear();
        m_errors.clear();
    }

    Lines lines;

private:
    std::shared_ptr<std::mutex> m_mutex = std::make_shared<std::mutex>();
    engine::LogSink m_previous;
    std::vector<std::string> m_errors;
};

}  // namespace testsupport
