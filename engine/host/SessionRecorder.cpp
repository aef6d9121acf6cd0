/*
 * Writes a running session as a text script, one command per line. Steps are only counted as they
 * happen; each later command first writes the pending count as a "frames N" line, so its place
 * among the steps is kept. The fingers now down and the background flag are tracked so that only
 * whole touches reach the script. A successful open() must come first: with no file open, the
 * recording calls do nothing, and close() writes the last count.
 */
#include "engine/host/SessionRecorder.h"

#include <cstdio>

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"

namespace engine {

// Zero-padded to fixed widths: 5 March 2024, 7:08:09 becomes 2024-03-05T07:08:09.
std::string formatScriptDateTime(const LocalDateTime& t) {
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day,
                  t.hour, t.minute, t.second);
    return text;
}

std::string formatScriptNumber(float value) {
    char text[32];
    // Nine significant digits give any float back exactly.
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return text;
}

bool SessionRecorder::open(const std::string& path, std::uint32_t seed, const LocalDateTime& clock,
                           std::string& error) {
    // Finishes a recording still running, with its pending frames, before the stream and the state
    // are reused.
    close();
    m_out.open(path, std::ios::binary | std::ios::trunc);
    if (!m_out) {
        error = "cannot write the recording " + FileUtils::quotedPathForMessage(path);
        return false;
    }
    m_path = path;
    m_pendingFrames = 0;
    m_framesToSkip = 0;
    m_fingers.clear();
    m_background = false;
    m_warned = false;
    m_failed = false;
    line("# a recorded session: ./run.sh --headless --script FILE replays it");
    line("seed " + std::to_string(seed));
    line("clock " + formatScriptDateTime(clock));
    return true;
}

void SessionRecorder::line(const std::string& text) {
    if (!m_out.is_open()) return;
    m_out << text << '\n';
    // The stream stays failed after the first error, so the flag keeps the log to one message and
    // lets close() report the loss.
    if (!m_out && !m_failed) {
        m_failed = true;
        ENGINE_LOG_ERROR("recorder: cannot write to \"%s\"", m_path.c_str());
    }
}

void SessionRecorder::flushFrames() {
    if (m_pendingFrames > 0) line("frames " + std::to_string(m_pendingFrames));
    m_pendingFrames = 0;
}

void SessionRecorder::frame() {
    if (!m_out.is_open()) return;
    // Uses up the skip set by startScene(): three steps after a "start" line are written as
    // "frames 2".
    if (m_framesToSkip > 0) {
        --m_framesToSkip;
        return;
    }
    ++m_pendingFrames;
}

void SessionRecorder::touch(int phase, int finger, Vec2 point) {
    if (!m_out.is_open()) return;
    // Indexed by phase, so the order must match TouchPhase, which HostRunner casts to int.
    static const char* const kWords[] = {"down", "move", "up", "cancel"};
    if (phase < 0 || phase > 3) return;
    bool down = m_fingers.count(finger) != 0;
    // The driver refuses these, so the file would not replay; what reached the game of them
    // changed nothing a handler had claimed.
    if (m_background || finger < 0 || (phase == 0) == down) {
        if (!m_warned) {
            ENGINE_LOG_WARNING("recorder: %s of finger %d left out (not a whole touch)",
                               kWords[phase], finger);
            m_warned = true;
        }
        return;
    }
    if (phase >= 2) {
        m_fingers.erase(finger);
    } else {
        m_fingers[finger] = point;
    }
    flushFrames();
    line(std::string(kWords[phase]) + " " + formatScriptNumber(point.x) + " " +
         formatScriptNumber(point.y) + " " + std::to_string(finger));
}

void SessionRecorder::background() {
    if (!m_out.is_open() || m_background) return;
    // A copy, because touch() erases each cancelled finger from m_fingers during the loop. The
    // flag is set only afterwards, since touch() leaves out everything while in the background.
    std::map<int, Vec2> fingers = m_fingers;
    for (const auto& [finger, point] : fingers) touch(3, finger, point);
    flushFrames();
    line("background");
    m_background = true;
}

void SessionRecorder::foreground() {
    if (!m_out.is_open() || !m_background) return;
    // Steps counted in the background go before this line, so they replay there too.
    flushFrames();
    line("foreground");
    m_background = false;
}

void SessionRecorder::back() {
    if (!m_out.is_open() || m_background) return;
    flushFrames();
    line("back");
}

void SessionRecorder::startScene(const std::string& name, const std::vector<std::string>& words) {
    if (!m_out.is_open()) return;
    std::map<int, Vec2> fingers = m_fingers;
    for (const auto& [finger, point] : fingers) touch(3, finger, point);
    flushFrames();
    std::string text = "start " + name;
    for (const std::string& word : words) text += " " + word;
    line(text);
    m_framesToSkip = 1;
}

void SessionRecorder::seed(std::uint32_t value) {
    if (!m_out.is_open()) return;
    flushFrames();
    line("seed " + std::to_string(value));
}

void SessionRecorder::clock(const LocalDateTime& value) {
    if (!m_out.is_open()) return;
    flushFrames();
    line("clock " + formatScriptDateTime(value));
}

void SessionRecorder::screenshot(const std::string& path) {
    if (!m_out.is_open()) return;
    flushFrames();
    std::string quoted = "\"";
    for (char c : path) {
        // Quotes and backslashes are escaped: a"b is written as "a\"b".
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    line("screenshot " + quoted + "\"");
}

bool SessionRecorder::close() {
    if (!m_out.is_open()) return !m_failed;
    flushFrames();
    // Flushed before the test, so an error in text still buffered counts too.
    m_out.flush();
    bool good = static_cast<bool>(m_out) && !m_failed;
    m_out.close();
    if (!good) ENGINE_LOG_ERROR("recorder: \"%s\" is incomplete", m_path.c_str());
    return good;
}

}  // namespace engine
