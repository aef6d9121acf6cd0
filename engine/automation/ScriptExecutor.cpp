/*
 * Runs parsed script commands one at a time against an AutomationHost and can rehearse a whole
 * script against a host that does nothing. Each command passes through two switches: the first
 * refuses it if the fingers that are down or the background state do not allow it, the second
 * carries it out. Touches go through one helper that keeps the finger map in step with what the
 * host is told, and the checks for later commands read that map. Queries fill a JSON writer, which
 * is printed as one line after the second switch.
 */
#include "engine/automation/ScriptExecutor.h"

#include <algorithm>
#include <sstream>

#include "engine/automation/JsonWriter.h"

namespace engine {

// The default answer for a host without object counts is a JSON null, so the query still prints a
// value.
void AutomationHost::writeObjects(JsonWriter& json, bool) { json.null(); }

void ScriptExecutor::frames(std::int64_t count) {
    for (std::int64_t i = 0; i < count; ++i) m_host.stepFrame();
}

void ScriptExecutor::touch(ScriptTouchPhase phase, int finger, Vec2 location) {
    // Ended and Cancelled forget the finger; Began and Moved store its newest location, which is
    // where a later forced cancel is delivered. The map changes before the host is called.
    if (phase == ScriptTouchPhase::Ended || phase == ScriptTouchPhase::Cancelled) {
        m_fingers.erase(finger);
    } else {
        m_fingers[finger] = location;
    }
    m_host.dispatchTouch(phase, finger, location);
}

void ScriptExecutor::print(const JsonWriter& json) {
    m_out << json.str() << '\n';
    // A driving process waits for each answer before it sends the next command.
    m_out.flush();
}

ScriptExecutor::Status ScriptExecutor::execute(const ScriptCommand& command, ScriptError& error) {
    // Copies the line number and text from the command, so every failure names its place in the
    // script.
    auto fail = [&](std::string message) {
        error = ScriptError{command.line, command.text, std::move(message)};
        return Status::Failed;
    };
    auto fingerName = [&] { return "finger " + std::to_string(command.finger); };
    using Kind = ScriptCommandKind;

    // These checks come before any host call, so a command refused here leaves the host and the
    // finger map untouched.
    switch (command.kind) {
        case Kind::Down:
        case Kind::Move:
        case Kind::Up:
        case Kind::Cancel:
        case Kind::Drag:
        case Kind::Tap: {
            if (m_background) return fail("touches cannot reach an app in the background");
            bool down = isFingerDown(command.finger);
            // Drag and tap press and lift the finger themselves, so like a down they need it to be
            // up at the start. Move, up and cancel need it to be down already.
            bool starts = command.kind == Kind::Down || command.kind == Kind::Drag ||
                          command.kind == Kind::Tap;
            if (starts && down) return fail(fingerName() + " is already down");
            if (!starts && !down) return fail(fingerName() + " is not down");
            break;
        }
        case Kind::Background:
            if (m_background) return fail("the app is already in the background");
            break;
        case Kind::Foreground:
            if (!m_background) return fail("the app is not in the background");
            break;
        case Kind::Start:
            if (m_background) return fail("a scene cannot start in the background");
            break;
        case Kind::Back:
            if (m_background) return fail("the back key cannot reach an app in the background");
            break;
        default: break;
    }

    // Stays empty for commands that only act; the test after the switch uses that to decide
    // whether a line is printed.
    JsonWriter json;
    switch (command.kind) {
        case Kind::Frames:
        case Kind::Wait: frames(command.frames); break;
        case Kind::Down: touch(ScriptTouchPhase::Began, command.finger, command.point); break;
        case Kind::Move: touch(ScriptTouchPhase::Moved, command.finger, command.point); break;
        case Kind::Up: touch(ScriptTouchPhase::Ended, command.finger, command.point); break;
        case Kind::Cancel: touch(ScriptTouchPhase::Cancelled, command.finger, command.point); break;
        case Kind::Drag: {
            touch(ScriptTouchPhase::Began, command.finger, command.point);
            const std::int64_t steps = command.frames;
            const Vec2 delta = command.to - command.point;
            // Each step advances a frame and then moves the finger. A drag from x = 0 to x = 30
            // over 3 frames gives Began at 0, moves at 10, 20 and 30, then Ended at 30.
            for (std::int64_t k = 1; k <= steps; ++k) {
                m_host.stepFrame();
                // The last step lands exactly on the end point, free of rounding.
                Vec2 at = k == steps ? command.to
                                     : command.point + delta * (static_cast<float>(k) /
                                                                static_cast<float>(steps));
                touch(ScriptTouchPhase::Moved, command.finger, at);
            }
            // With zero frames the loop does not run, so this single move still takes the finger
            // to the end point before it lifts.
            if (steps == 0) touch(ScriptTouchPhase::Moved, command.finger, command.to);
            touch(ScriptTouchPhase::Ended, command.finger, command.to);
            break;
        }
        case Kind::Tap:
            touch(ScriptTouchPhase::Began, command.finger, command.point);
            // The frame between the two phases lets the host advance once while the finger is
            // down.
            m_host.stepFrame();
            touch(ScriptTouchPhase::Ended, command.finger, command.point);
            break;
        case Kind::Clock: m_host.setClock(command.clock); break;
        case Kind::Seed: m_host.setSeed(command.seed); break;
        case Kind::DataDir: {
            std::string problem;
            if (!m_host.setDataDirectory(command.argument, problem)) return fail(problem);
            break;
        }
        case Kind::Background: {
            // The system takes every finger away from an app it sends to the background.
            std::map<int, Vec2> fingers = m_fingers;
            // Walks a copy because touch erases each cancelled finger from m_fingers, which would
            // invalidate the iterator of a loop over the map itself.
            for (const auto& [finger, location] : fingers) {
                touch(ScriptTouchPhase::Cancelled, finger, location);
            }
            // Set after the cancels, so the host receives them before it enters the background.
            m_background = true;
            m_host.enterBackground();
            break;
        }
        case Kind::Foreground:
            m_background = false;
            m_host.enterForeground();
            break;
        case Kind::Back: m_host.pressBack(); break;
        case Kind::Start: {
            // The old scene's handlers go with it, so no finger stays claimed by them.
            std::map<int, Vec2> fingers = m_fingers;
            // Loops over a copy for the same reason as in the background case: each cancel erases
            // its entry from the map.
            for (const auto& [finger, location] : fingers) {
                touch(ScriptTouchPhase::Cancelled, finger, location);
            }
            std::string problem;
            if (!m_host.startScene(command.argument, command.arguments, problem)) {
                return fail(problem);
            }
            break;
        }
        case Kind::Scene: m_host.writeScene(json); break;
        case Kind::Game: m_host.writeGame(json); break;
        case Kind::Tree: m_host.writeTree(json); break;
        // The flag picks the search: true matches images or frames, false matches label text.
        case Kind::FindImage: m_host.writeFind(json, true, command.argument); break;
        case Kind::FindText: m_host.writeFind(json, false, command.argument); break;
        case Kind::Store: m_host.writeStore(json); break;
        case Kind::Sounds: m_host.writeSounds(json); break;
        case Kind::Log: m_host.writeLog(json); break;
        case Kind::Objects: m_host.writeObjects(json, command.argument == "classes"); break;
        case Kind::Screenshot: {
            std::string problem;
            int width = 0, height = 0;
            if (!m_host.writeScreenshot(command.argument, problem, width, height)) {
                return fail(problem);
            }
            json.beginObject()
                .key("screenshot")
                .value(command.argument)
                .key("width")
                .value(width)
                .key("height")
                .value(height)
                .endObject();
            break;
        }
        case Kind::Quit: return Status::Quit;
    }
    // Query output is flushed here, before the caller gets Continue; quit and failed commands
    // return earlier and print nothing.
    if (!json.str().empty()) print(json);
    return Status::Continue;
}

namespace {

// Accepts every call and answers each query with null, so during a check only the executor's own
// rules can fail a command.
class NullHost : public AutomationHost {
public:
    void stepFrame() override {}
    void dispatchTouch(ScriptTouchPhase, int, Vec2) override {}
    void setClock(const ScriptDateTime&) override {}
    void setSeed(std::uint32_t) override {}
    bool setDataDirectory(const std::string&, std::string&) override { return true; }
    void enterBackground() override {}
    void enterForeground() override {}
    void pressBack() override {}
    bool startScene(const std::string&, const std::vector<std::string>&, std::string&) override {
        return true;
    }
    void writeScene(JsonWriter& json) override { json.null(); }
    void writeGame(JsonWriter& json) override { json.null(); }
    void writeTree(JsonWriter& json) override { json.null(); }
    void writeFind(JsonWriter& json, bool, const std::string&) override { json.null(); }
    void writeStore(JsonWriter& json) override { json.null(); }
    void writeSounds(JsonWriter& json) override { json.null(); }
    void writeLog(JsonWriter& json) override { json.null(); }
    bool writeScreenshot(const std::string&, std::string&, int&, int&) override { return true; }
};

}  // namespace

// Runs the real executor, so a check applies the same rules as a run. For example, two downs of
// finger 1 with no up or cancel between them fail at the second, and error holds that line.
bool checkScript(const std::vector<ScriptCommand>& commands, ScriptError& error) {
    NullHost host;
    std::ostringstream discarded;
    ScriptExecutor executor(host, discarded);
    for (const ScriptCommand& command : commands) {
        // Frame counts do not matter here; only the order of touches and app states does.
        ScriptCommand quick = command;
        // Caps the work: a 10 second wait, 600 frames, becomes 1. A count of 0 stays 0.
        quick.frames = std::min<std::int64_t>(quick.frames, 1);
        ScriptExecutor::Status status = executor.execute(quick, error);
        if (status == ScriptExecutor::Status::Failed) return false;
        // Commands after a quit are not checked, as a run would not reach them.
        if (status == ScriptExecutor::Status::Quit) break;
        // Empties the buffer after each command so that output nobody reads does not pile up over
        // a long script.
        discarded.str("");
    }
    return true;
}

}  // namespace engine
