#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "engine/base/Log.h"

namespace testing_io {

// Collects log lines while alive and restores the previous sink afterwards.
class LogCapture {
public:
    LogCapture() {
        m_previous = engine::setLogSink([this](engine::LogLevel level, const std::string& line) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_lines.push_back(line);
            if (level == engine::LogLevel::Error) m_errors.push_back(line);
        });
    }
    ~LogCapture() { engine::setLogSink(m_previous); }

    std::vector<std::string> lines() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lines;
    }
    std::vector<std::string> errors() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_errors;
    }
    // True when some line contains `text`.
    bool contains(const std::string& text) const {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const std::string& line : m_lines) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    }
    void clear() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.clear();
        m_errors.clear();
    }

private:
    engine::LogSink m_previous;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
    std::vector<std::string> m_errors;
};

}  // namespace testing_io
