#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Geometry.h"

namespace engine {

/// A local date and time as the driver's `clock` command gives it (no time zone).
struct ScriptDateTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    bool operator==(const ScriptDateTime& o) const {
        return year == o.year && month == o.month && day == o.day && hour == o.hour &&
               minute == o.minute && second == o.second;
    }
};

/// Every command of the automation language (see docs/automation.md).
enum class ScriptCommandKind {
    Frames,
    Wait,
    Down,
    Move,
    Up,
    Cancel,
    Drag,
    Tap,
    Clock,
    Seed,
    DataDir,
    Background,
    Foreground,
    Back,
    Start,
    Scene,
    Game,
    Tree,
    FindImage,
    FindText,
    Store,
    Sounds,
    Log,
    Objects,
    Screenshot,
    Quit,
};

/// One parsed line. Only the fields the kind uses are meaningful.
struct ScriptCommand {
    ScriptCommandKind kind = ScriptCommandKind::Quit;
    int line = 0;      // 1-based line number in the script
    std::string text;  // the line as written, for error messages
    /// frames: the count; wait and drag: round(seconds × 60).
    std::int64_t frames = 0;
    /// down/move/up/cancel/tap: the point; drag: the start point. Design points.
    Vec2 point;
    /// drag: the end point.
    Vec2 to;
    int finger = 0;
    std::uint32_t seed = 0;
    ScriptDateTime clock;
    /// find image/text: the name or text; screenshot and data-dir: the path; start: the
    /// scene's name; objects: "classes" for the count by class, else empty.
    std::string argument;
    /// start: the words after the scene's name, handed to its factory.
    std::vector<std::string> arguments;
};

/// A bad line: where it is and what is wrong with it.
struct ScriptError {
    int line = 0;
    std::string text;
    std::string message;
    /// "line N: MESSAGE: TEXT", the form the runner prints.
    std::string describe() const;
};

/// The outcome of parsing one line: a command, nothing (blank or comment), or an error.
struct ScriptLineResult {
    std::optional<ScriptCommand> command;
    std::optional<ScriptError> error;
};

/// Parses one line of a script; `lineNumber` is 1-based and only labels the result.
ScriptLineResult parseScriptLine(std::string_view line, int lineNumber);

/// Parses a whole script. Stops at the first bad line and returns false with `error` set.
bool parseScript(std::string_view script, std::vector<ScriptCommand>& commands, ScriptError& error);

/// Parses "YYYY-MM-DDTHH:MM:SS" (a real calendar date); nullopt when malformed.
std::optional<ScriptDateTime> parseScriptDateTime(std::string_view text);

/// Frames of 1/60 s in `seconds`: round(seconds × 60), halves away from zero.
std::int64_t framesForSeconds(double seconds);

}  // namespace engine
