#pragma once

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "engine/automation/Script.h"
#include "engine/math/Geometry.h"

namespace engine {

class JsonWriter;

/// The phase of a scripted touch.
enum class ScriptTouchPhase { Began, Moved, Ended, Cancelled };

/// What the script executor drives: the engine in the headless runner, a recorder in tests.
class AutomationHost {
public:
    virtual ~AutomationHost() = default;
    /// Advances one frame of exactly 1/60 s (device time passes even in the background).
    virtual void stepFrame() = 0;
    /// Delivers one touch of `finger` at `location` (design points, origin bottom left).
    virtual void dispatchTouch(ScriptTouchPhase phase, int finger, Vec2 location) = 0;
    /// Sets the device clock's local date and time.
    virtual void setClock(const ScriptDateTime& localTime) = 0;
    virtual void setSeed(std::uint32_t seed) = 0;
    /// Moves the settings store to `directory`; false with `error` when it cannot.
    virtual bool setDataDirectory(const std::string& directory, std::string& error) = 0;
    virtual void enterBackground() = 0;
    virtual void enterForeground() = 0;
    /// The phone's Back key (Escape on the desktop).
    virtual void pressBack() = 0;
    /// Replaces the running scene, without a transition, by the scene the driver registry
    /// makes for `name` from `arguments`; false with `error` when it cannot.
    virtual bool startScene(const std::string& name, const std::vector<std::string>& arguments,
                            std::string& error) = 0;
    /// Each query writer writes exactly one JSON value.
    virtual void writeScene(JsonWriter& json) = 0;
    /// The running screen's own state, as its nodes describe themselves.
    virtual void writeGame(JsonWriter& json) = 0;
    virtual void writeTree(JsonWriter& json) = 0;
    /// Nodes whose image or frame is `what` (byImage) or labels whose text is `what`.
    virtual void writeFind(JsonWriter& json, bool byImage, const std::string& what) = 0;
    virtual void writeStore(JsonWriter& json) = 0;
    /// Sound calls since the last sounds query, which then forgets them.
    virtual void writeSounds(JsonWriter& json) = 0;
    /// Log lines since the last log query, which then forgets them.
    virtual void writeLog(JsonWriter& json) = 0;
    /// The number of engine objects alive (a leak check between two visits of one screen),
    /// with `byClass` also the registered ones by class; null where the host has no engine.
    virtual void writeObjects(JsonWriter& json, bool byClass);
    /// Writes a PNG of the current frame; false with `error` when it cannot.
    virtual bool writeScreenshot(const std::string& path, std::string& error, int& width,
                                 int& height) = 0;
};

/// Runs parsed script commands against a host, printing each query's JSON document as one
/// line on `out`. Keeps the fingers that are down, so an odd touch sequence (an up without
/// a down, a second down of one finger) is an error naming the line.
class ScriptExecutor {
public:
    enum class Status { Continue, Quit, Failed };

    /// Neither `host` nor `out` is owned; both must outlive the executor.
    ScriptExecutor(AutomationHost& host, std::ostream& out) : m_host(host), m_out(out) {}

    /// Runs one command. On Failed, `error` says what went wrong on which line and nothing of
    /// the command has been done.
    Status execute(const ScriptCommand& command, ScriptError& error);

    bool isFingerDown(int finger) const { return m_fingers.count(finger) != 0; }
    bool isInBackground() const { return m_background; }

private:
    void frames(std::int64_t count);
    void touch(ScriptTouchPhase phase, int finger, Vec2 location);
    void print(const JsonWriter& json);

    AutomationHost& m_host;
    std::ostream& m_out;
    std::map<int, Vec2> m_fingers;  // finger → last location, in finger order
    bool m_background = false;
};

/// Runs `commands` (up to a quit) against a host that does nothing, to find before a real run
/// the errors that depend on the script alone: touch sequences, background and foreground.
/// Returns false with the first such error.
bool checkScript(const std::vector<ScriptCommand>& commands, ScriptError& error);

}  // namespace engine
