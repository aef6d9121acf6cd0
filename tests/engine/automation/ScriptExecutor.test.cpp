/*
 * Checks the ScriptExecutor apart from the engine, with a host that records the calls it gets and
 * answers queries with fixed JSON. Scripts are parsed, their commands executed in turn, and then
 * the recorded calls, the printed output and the error are compared. The executor keeps which
 * fingers are down and whether the app is in the background, so the outcome of a command depends
 * on those before it. The last test applies the same rules through checkScript, which needs no
 * host.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/automation/JsonWriter.h"
#include "engine/automation/ScriptExecutor.h"

using namespace engine;

namespace {

// Records every call as one line of text, frames included, so a test reads the sequence.
class RecordingHost : public AutomationHost {
public:
    std::vector<std::string> calls;

    void stepFrame() override { calls.push_back("frame"); }
    void dispatchTouch(ScriptTouchPhase phase, int finger, Vec2 at) override {
        // The phase is used as an index, so the names must stay in the order of ScriptTouchPhase's
        // values.
        static const char* kNames[] = {"began", "moved", "ended", "cancelled"};
        calls.push_back(std::string(kNames[static_cast<int>(phase)]) + " " +
                        std::to_string(finger) + " " + JsonWriter::formatNumber(at.x) + "," +
                        JsonWriter::formatNumber(at.y));
    }
    void setClock(const ScriptDateTime& t) override {
        calls.push_back("clock " + std::to_string(t.year) + " " + std::to_string(t.hour));
    }
    void setSeed(std::uint32_t seed) override { calls.push_back("seed " + std::to_string(seed)); }
    bool setDataDirectory(const std::string& directory, std::string& error) override {
        calls.push_back("data-dir " + directory);
        // The error is filled in even when the call succeeds; the return value alone tells the
        // executor whether it counts. Just the directory "bad" is refused.
        error = "cannot use " + directory;
        return directory != "bad";
    }
    void enterBackground() override { calls.push_back("background"); }
    void enterForeground() override { calls.push_back("foreground"); }
    void pressBack() override { calls.push_back("back"); }
    bool startScene(const std::string& name, const std::vector<std::string>& arguments,
                    std::string& error) override {
        std::string call = "start " + name;
        for (const std::string& argument : arguments) call += " " + argument;
        calls.push_back(call);
        error = "no scene " + name;
        // Refuses a single name, after the call has been recorded, so a test can see that the host
        // was asked.
        return name != "Missing";
    }
    void writeScene(JsonWriter& json) override {
        json.beginObject().key("scene").value("S").endObject();
    }
    void writeGame(JsonWriter& json) override {
        json.beginObject().key("screens").beginArray().endArray().endObject();
    }
    void writeTree(JsonWriter& json) override { json.beginObject().endObject(); }
    void writeFind(JsonWriter& json, bool byImage, const std::string& what) override {
        // Writes the arguments back, so the output shows which kind of search was asked for and
        // with what text.
        json.beginArray().value(byImage ? "image" : "text").value(what).endArray();
    }
    void writeStore(JsonWriter& json) override { json.beginObject().endObject(); }
    void writeSounds(JsonWriter& json) override { json.beginArray().endArray(); }
    void writeLog(JsonWriter& json) override { json.beginArray().endArray(); }
    // Screenshots are not recorded in the calls, which is why the failing screenshot case below
    // expects no extra call although the host refuses it.
    bool writeScreenshot(const std::string& path, std::string& error, int& width,
                         int& height) override {
        width = 640;
        height = 1136;
        error = "cannot write " + path;
        return path != "bad.png";
    }
};

class ScriptExecutorTest : public ::testing::Test {
protected:
    // Runs `script`; returns the line of the first failure (0 when none).
    int run(const std::string& script) {
        std::vector<ScriptCommand> commands;
        EXPECT_TRUE(parseScript(script, commands, m_error)) << m_error.describe();
        for (const ScriptCommand& command : commands) {
            // The executor belongs to the fixture, so fingers and the background state last from
            // one run to the next within a test.
            ScriptExecutor::Status status = m_executor.execute(command, m_error);
            if (status == ScriptExecutor::Status::Failed) return command.line;
            if (status == ScriptExecutor::Status::Quit) break;
        }
        return 0;
    }

    RecordingHost m_host;
    std::ostringstream m_out;
    // Declared after the host and the stream because it is built from them, and members are
    // initialised in the order they are declared.
    ScriptExecutor m_executor{m_host, m_out};
    ScriptError m_error;
};

using Calls = std::vector<std::string>;

TEST_F(ScriptExecutorTest, FramesAndWaitStepWholeFrames) {
    EXPECT_EQ(run("frames 2\nwait 0.05\nwait 0.001\nframes 0"), 0);
    // 2 frames, then 0.05 seconds as 3 frames; 0.001 seconds rounds down to none and "frames 0"
    // adds none, which makes 5.
    EXPECT_EQ(m_host.calls, Calls(5, "frame"));
}

TEST_F(ScriptExecutorTest, TouchesKeepTheirFingers) {
    // Fingers are tracked separately, and a cancelled finger can be used again. A tap lets one
    // frame pass between its beginning and its end.
    EXPECT_EQ(run("down 1 2\ndown 5 6 1\nmove 3 4\nup 3 4\ncancel 7 8 1\ntap 9 9 1"), 0);
    EXPECT_EQ(m_host.calls, (Calls{"began 0 1,2", "began 1 5,6", "moved 0 3,4", "ended 0 3,4",
                                   "cancelled 1 7,8", "began 1 9,9", "frame", "ended 1 9,9"}));
    EXPECT_FALSE(m_executor.isFingerDown(0));
    EXPECT_FALSE(m_executor.isFingerDown(1));
}

TEST_F(ScriptExecutorTest, DragMovesOncePerFrameAlongTheLine) {
    // The 300 points of the way are split over 3 frames, so each move goes 100 further. The last
    // one lands on the end point before the finger lifts.
    EXPECT_EQ(run("drag 100 200 100 500 0.05"), 0);  // 3 frames
    EXPECT_EQ(m_host.calls,
              (Calls{"began 0 100,200", "frame", "moved 0 100,300", "frame", "moved 0 100,400",
                     "frame", "moved 0 100,500", "ended 0 100,500"}));
    m_host.calls.clear();
    // A drag of no duration passes no frame but still moves once, so the target sees the finger
    // arrive before it ends.
    EXPECT_EQ(run("drag 0 0 10 10 0 2"), 0);
    EXPECT_EQ(m_host.calls, (Calls{"began 2 0,0", "moved 2 10,10", "ended 2 10,10"}));
}

TEST_F(ScriptExecutorTest, OddTouchSequencesFailOnTheirLineAndDoNothing) {
    struct Case {
        const char* script;
        int line;
        const char* message;
        bool hostRefused = false;
    };
    const Case cases[] = {
        {"frames 1\nup 1 2", 2, "finger 0 is not down"},
        {"move 1 2 3", 1, "finger 3 is not down"},
        {"cancel 1 2", 1, "finger 0 is not down"},
        {"down 1 2\ndown 1 2", 2, "finger 0 is already down"},
        {"down 1 2\ntap 1 2", 2, "finger 0 is already down"},
        {"down 1 2 4\ndrag 1 2 3 4 1 4", 2, "finger 4 is already down"},
        {"down 1 2\nup 1 2\nup 1 2", 3, "finger 0 is not down"},
        {"background\ntap 1 2", 2, "touches cannot reach an app in the background"},
        {"background\nbackground", 2, "the app is already in the background"},
        {"foreground", 1, "the app is not in the background"},
        {"background\nback", 2, "the back key cannot reach an app in the background"},
        {"data-dir bad", 1, "cannot use bad", true},
        {"screenshot bad.png", 1, "cannot write bad.png"},
    };
    for (const Case& c : cases) {
        // A new host and executor for each case keep a finger or background state left by one
        // script from changing the next.
        RecordingHost host;
        std::ostringstream out;
        ScriptExecutor executor(host, out);
        std::vector<ScriptCommand> commands;
        ScriptError error;
        ASSERT_TRUE(parseScript(c.script, commands, error)) << c.script;
        int failedLine = 0;
        std::size_t callsBefore = 0;
        for (const ScriptCommand& command : commands) {
            // Counted again before each command, so after a failure it holds the number of calls
            // made before the failing one.
            callsBefore = host.calls.size();
            if (executor.execute(command, error) == ScriptExecutor::Status::Failed) {
                failedLine = command.line;
                break;
            }
        }
        EXPECT_EQ(failedLine, c.line) << c.script;
        EXPECT_EQ(error.message, c.message) << c.script;
        EXPECT_EQ(error.line, c.line) << c.script;
        // The executor's own checks come before any call; only the host's refusals were asked.
        EXPECT_EQ(host.calls.size(), callsBefore + (c.hostRefused ? 1 : 0)) << c.script;
        EXPECT_EQ(out.str(), "") << c.script;
    }
}

TEST_F(ScriptExecutorTest, BackgroundCancelsFingersAndFramesStillPass) {
    // Held fingers are cancelled at their last places before the host goes into the background,
    // since touches cannot reach it afterwards. That frees finger 0, so the last command may put
    // it down again.
    EXPECT_EQ(run("down 1 1\ndown 2 2 3\nbackground\nframes 1\nforeground\ndown 4 4"), 0);
    EXPECT_EQ(m_host.calls,
              (Calls{"began 0 1,1", "began 3 2,2", "cancelled 0 1,1", "cancelled 3 2,2",
                     "background", "frame", "foreground", "began 0 4,4"}));
}

TEST_F(ScriptExecutorTest, BackPressesTheHostsBackKeyWhereItStands) {
    // The back key leaves a held finger alone: the finger can still be lifted afterwards.
    EXPECT_EQ(run("down 1 1\nback\nup 1 1\nback"), 0);
    EXPECT_EQ(m_host.calls, (Calls{"began 0 1,1", "back", "ended 0 1,1", "back"}));
}

TEST_F(ScriptExecutorTest, StartCancelsFingersPassesItsWordsAndNamesAnUnknownScene) {
    EXPECT_EQ(run("down 1 1\nstart GameScoreScene 10 0 3\ngame\nstart Missing"), 4);
    EXPECT_EQ(m_host.calls, (Calls{"began 0 1,1", "cancelled 0 1,1", "start GameScoreScene 10 0 3",
                                   "start Missing"}));
    EXPECT_EQ(m_out.str(), "{\"screens\":[]}\n");
    EXPECT_EQ(m_error.message, "no scene Missing");
    EXPECT_EQ(run("background\nstart GamePlayScene"), 2);
}

TEST_F(ScriptExecutorTest, QueriesPrintOneLineEachAndQuitStops) {
    // The second scene query follows quit, so its answer is missing from the output. Setting the
    // clock and the seed prints nothing, and the text to find keeps its space as one argument.
    EXPECT_EQ(run("clock 2025-01-02T08:00:00\nseed 9\nscene\nfind text a b\nfind image x.png\n"
                  "screenshot s.png\ntree\nquit\nscene"),
              0);
    EXPECT_EQ(m_out.str(),
              "{\"scene\":\"S\"}\n[\"text\",\"a b\"]\n[\"image\",\"x.png\"]\n"
              "{\"screenshot\":\"s.png\",\"width\":640,\"height\":1136}\n{}\n");
    EXPECT_EQ(m_host.calls, (Calls{"clock 2025 8", "seed 9"}));
}

TEST(CheckScript, FindsTouchAndAppStateErrorsWithoutRunning) {
    struct Case {
        const char* script;
        int line;  // 0: the script is fine
    };
    // The huge frame counts show that time is not played through, since stepping them would take
    // far too long. Commands after quit are not checked, as they would not run.
    const Case cases[] = {
        {"frames 100000000\ndrag 1 1 2 2 1000\ntap 1 1", 0},
        {"wait 9999\nframes 3\nup 1 2", 3},
        {"down 1 1\nbackground\nforeground\nup 1 1", 4},  // the background took the finger
        {"quit\nup 1 1", 0},
    };
    for (const Case& c : cases) {
        std::vector<ScriptCommand> commands;
        ScriptError error;
        ASSERT_TRUE(parseScript(c.script, commands, error)) << c.script;
        // A true result means that no error was found, so the error's line is looked at just for
        // the scripts that should fail.
        EXPECT_EQ(checkScript(commands, error), c.line == 0) << c.script;
        if (c.line) {
            EXPECT_EQ(error.line, c.line) << c.script;
        }
    }
}

}  // namespace
