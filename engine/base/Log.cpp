/*
 * Formats printf-style messages and hands each finished line to one replaceable sink shared by the
 * whole process. Failed assertions take the same route, as two log lines. The minimum level is
 * applied inside the default sink, so a replacement sink has to do its own filtering.
 */
#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace engine {

namespace {

const char* levelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "D";
        case LogLevel::Info: return "I";
        case LogLevel::Warning: return "W";
        case LogLevel::Error: return "E";
    }
    return "?";
}

LogLevel g_minimumLevel = LogLevel::Debug;

void defaultSink(LogLevel level, const std::string& line) {
    if (static_cast<int>(level) < static_cast<int>(g_minimumLevel)) return;
    std::fprintf(stderr, "%s/engine: %s\n", levelName(level), line.c_str());
}

// Built on first use, so logging from another file's static initialiser still finds a sink.
LogSink& sink() {
    static LogSink current = defaultSink;
    return current;
}

}  // namespace

void logMessage(LogLevel level, const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    // Measuring uses up its va_list, so it runs on a copy and args stays fresh for the writing
    // pass.
    va_copy(copy, args);
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string line;
    if (length > 0) {
        // "abc" measures 3 and needs 4 bytes with the terminator, which assign then leaves out.
        std::vector<char> buffer(static_cast<size_t>(length) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        line.assign(buffer.data(), static_cast<size_t>(length));
    }
    va_end(args);
    sink()(level, line);
}

LogSink setLogSink(LogSink newSink) {
    LogSink previous = sink();
    sink() = newSink ? std::move(newSink) : LogSink(defaultSink);
    return previous;
}

void setLogLevel(LogLevel minimum) { g_minimumLevel = minimum; }

void reportAssertion(const char* file, const char* function, int line, const char* format, ...) {
    // Longer messages are cut to 1023 characters.
    char message[1024];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(message, sizeof message, format, arguments);
    va_end(arguments);
    logMessage(LogLevel::Info, "Assert failed: %s", message);
    logMessage(LogLevel::Error, "%s function:%s line:%d", file, function, line);
}

}  // namespace engine
