#pragma once

#include <functional>
#include <string>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

/// Receives every log line; the default sink writes to standard error.
using LogSink = std::function<void(LogLevel, const std::string&)>;

/// Writes one line (printf-style format) at the given level.
void logMessage(LogLevel level, const char* format, ...) __attribute__((format(printf, 2, 3)));
/// Replaces the sink; an empty function restores the default. Returns the previous sink.
LogSink setLogSink(LogSink sink);
/// Lines below `minimum` are not written by the default sink (standard error); an installed
/// sink still receives every line. Debug (everything) until set.
void setLogLevel(LogLevel minimum);

/// Reports a failed assertion: "Assert failed: <message>" (printf-style) and, at error level,
/// "<file> function:<function> line:<line>". Execution goes on: callers decide what follows.
void reportAssertion(const char* file, const char* function, int line, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

}  // namespace engine

#define ENGINE_LOG_DEBUG(...) ::engine::logMessage(::engine::LogLevel::Debug, __VA_ARGS__)
#define ENGINE_LOG_INFO(...) ::engine::logMessage(::engine::LogLevel::Info, __VA_ARGS__)
#define ENGINE_LOG_WARNING(...) ::engine::logMessage(::engine::LogLevel::Warning, __VA_ARGS__)
#define ENGINE_LOG_ERROR(...) ::engine::logMessage(::engine::LogLevel::Error, __VA_ARGS__)

/// Checks an invariant; when it fails, logs the two assertion lines (the message printf-style)
/// and goes on.
#define ENGINE_ASSERT(condition, ...)                                                           \
    do {                                                                                        \
        if (!(condition)) ::engine::reportAssertion(__FILE__, __func__, __LINE__, __VA_ARGS__); \
    } while (false)

/// The engine's two tiers of errors. Misuse of its API by the calling code (a null action or
/// scene, a child that already has a parent, a pop without a push) is a failed assertion, so
/// a test sees it; the call then returns without doing anything, and a shipped game goes on.
/// A fault in data (a missing or damaged file, an unknown frame name) is a logged error
/// (ENGINE_LOG_ERROR) with the documented fallback.
#define ENGINE_MISUSE(...) ::engine::reportAssertion(__FILE__, __func__, __LINE__, __VA_ARGS__)
