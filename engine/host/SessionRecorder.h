#pragma once

#include <cstdint>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/math/Geometry.h"
#include "engine/system/DeviceClock.h"

namespace engine {

/// Writes a running session as a driver script (docs/automation.md) that replays it: the seed
/// and clock it started from, then every touch, background and foreground change, Back key,
/// scene start, seed or clock change and screenshot, each after the frames that passed before it.
///
/// Touches are kept in design points, printed so that they read back as the same floats; a
/// touch the driver would refuse (a move of a finger that is not down, a second down) is left
/// out, with one warning. Main thread only.
class SessionRecorder {
public:
    SessionRecorder() = default;
    SessionRecorder(const SessionRecorder&) = delete;
    SessionRecorder& operator=(const SessionRecorder&) = delete;
    ~SessionRecorder() { close(); }

    /// Creates `path` and writes the header; false with `error` when it cannot be written.
    [[nodiscard]] bool open(const std::string& path, std::uint32_t seed, const LocalDateTime& clock,
                            std::string& error);
    bool isOpen() const { return m_out.is_open(); }

    /// One frame of 1/60 s passed (in the background too: the device clock moves on).
    void frame();
    /// phase: 0 down, 1 move, 2 up, 3 cancel (the runner's TouchPhase order).
    void touch(int phase, int finger, Vec2 designPoint);
    /// Fingers still down are cancelled first, as the system does.
    void background();
    void foreground();
    /// The Back key, as the runner takes it (never in the background).
    void back();
    /// A driver `start`; the frame it runs is part of the command, not counted again.
    void startScene(const std::string& name, const std::vector<std::string>& words);
    void seed(std::uint32_t value);
    void clock(const LocalDateTime& value);
    void screenshot(const std::string& path);

    /// Writes the frames still pending and closes the file; false when it could not be written.
    bool close();

private:
    void flushFrames();
    void line(const std::string& text);

    std::ofstream m_out;
    std::string m_path;
    std::int64_t m_pendingFrames = 0;
    int m_framesToSkip = 0;
    std::map<int, Vec2> m_fingers;
    bool m_background = false;
    bool m_warned = false;
    bool m_failed = false;
};

/// The local time as the `clock` command writes it ("2026-01-01T10:00:00").
std::string formatScriptDateTime(const LocalDateTime& time);
/// A coordinate printed with enough digits to read back as the same float.
std::string formatScriptNumber(float value);

}  // namespace engine
