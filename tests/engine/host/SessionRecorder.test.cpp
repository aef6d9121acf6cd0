/*
 * Plays short sessions into a recorder and compares the script it writes with the expected text.
 * Each case opens the recorder, runs its events and closes it, then reads the file back and checks
 * header and body separately. The same text then goes through parseScript() and checkScript(),
 * which shows that a recording is acceptable as a script too. The cases share one temporary path,
 * so open() has to start the file afresh. A last test covers a path that cannot be opened.
 */
#include "engine/host/SessionRecorder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/automation/Script.h"
#include "engine/automation/ScriptExecutor.h"

using namespace engine;

namespace {

// Binary mode leaves line endings as written, so texts compare byte for byte.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The lines after the header (a comment, seed and clock).
std::string body(const std::string& text) {
    // Each pass moves just past the next newline. If there is none, npos + 1 wraps to 0 and the
    // search begins again at the start.
    std::size_t at = 0;
    for (int i = 0; i < 3; ++i) at = text.find('\n', at) + 1;
    return text.substr(at);
}

// The session runs on a recorder that is already open; expected is the text after the header.
struct Case {
    const char* name;
    std::function<void(SessionRecorder&)> session;
    const char* expected;
};

TEST(SessionRecorder, WritesAScriptTheDriverAcceptsThatReplaysTheSession) {
    const std::string path =
        (std::filesystem::temp_directory_path() / "cf-session-recorder.txt").string();
    // In touch() the first number is the phase, written as down for 0, move for 1, up for 2 and
    // cancel for 3. The second is the finger, written last on the line.
    const Case cases[] = {
        {"frames between touches, coordinates exact",
         [](SessionRecorder& r) {
             r.frame();
             r.frame();
             // A third has no exact decimal form; nine significant digits are enough to read the
             // same float back.
             r.touch(0, 1000, Vec2(10.25f, 1.0f / 3));
             r.touch(1, 1000, Vec2(11, 12));
             r.frame();
             r.touch(2, 1000, Vec2(11, 12));
             r.frame();
         },
         "frames 2\ndown 10.25 0.333333343 1000\nmove 11 12 1000\nframes 1\nup 11 12 1000\n"
         "frames 1\n"},
        {"touches the driver would refuse are left out",
         [](SessionRecorder& r) {
             r.touch(1, 3, Vec2(1, 1));  // a move of a finger that is not down
             r.touch(2, 3, Vec2(1, 1));
             r.touch(0, 3, Vec2(2, 2));
             r.touch(0, 3, Vec2(2, 2));  // a second down
             // The finger is down since the third call, so this cancel is written; of the five
             // calls only these two leave a line.
             r.touch(3, 3, Vec2(2, 2));
         },
         "down 2 2 3\ncancel 2 2 3\n"},
        {"background cancels held fingers; its frames still count",
         [](SessionRecorder& r) {
             r.touch(0, 1, Vec2(5, 6));
             // Writes the cancel at the finger's last point, 5 6, ahead of the background line.
             // The finger then counts as up, so its later move and up leave nothing.
             r.background();
             r.touch(1, 1, Vec2(7, 7));  // the host's late event of a cancelled finger
             r.frame();
             r.background();  // repeated: nothing
             r.foreground();
             r.touch(2, 1, Vec2(5, 6));
         },
         "down 5 6 1\ncancel 5 6 1\nbackground\nframes 1\nforeground\n"},
        {"the Back key keeps its place among the frames; the background takes none",
         [](SessionRecorder& r) {
             r.frame();
             r.back();
             r.background();
             // Back leaves no line while in the background.
             r.back();
             r.foreground();
             r.frame();
             r.back();
         },
         "frames 1\nback\nbackground\nforeground\nframes 1\nback\n"},
        {"a start runs its own frame; seed, clock and screenshots keep their place",
         [](SessionRecorder& r) {
             r.frame();
             // The start line accounts for the frame after it, so the two frames that follow are
             // written as "frames 1".
             r.startScene("GameScoreScene", {"1", "2"});
             r.frame();
             r.frame();
             r.seed(42);
             r.clock(LocalDateTime{2026, 2, 3, 4, 5, 6});
             // The path holds a space and quotes, so it is written in quotes with the inner ones
             // escaped.
             r.screenshot("out/a \"b\".png");
         },
         "frames 1\nstart GameScoreScene 1 2\nframes 1\nseed 42\nclock 2026-02-03T04:05:06\n"
         "screenshot \"out/a \\\"b\\\".png\"\n"},
    };
    for (const Case& c : cases) {
        SessionRecorder recorder;
        std::string error;
        ASSERT_TRUE(recorder.open(path, 7, LocalDateTime{2026, 1, 1, 10, 0, 0}, error)) << error;
        c.session(recorder);
        // The file is read only after closing, when a trailing run of frames must have been
        // written too.
        EXPECT_TRUE(recorder.close());
        const std::string text = readFile(path);
        // Skips the comment line; "seed 7" and the clock line with their newlines take 7 + 26 = 33
        // characters.
        EXPECT_EQ(text.substr(text.find('\n') + 1, 33), "seed 7\nclock 2026-01-01T10:00:00\n")
            << c.name;
        EXPECT_EQ(body(text), c.expected) << c.name;
        std::vector<ScriptCommand> commands;
        ScriptError problem;
        ASSERT_TRUE(parseScript(text, commands, problem)) << c.name << ": " << problem.describe();
        EXPECT_TRUE(checkScript(commands, problem)) << c.name << ": " << problem.describe();
        // Coordinates read back as the very floats that were dispatched.
        for (const ScriptCommand& command : commands) {
            // Finger 1000 appears only in the first case, which makes its point the one to
            // compare, exactly and without tolerance.
            if (command.kind == ScriptCommandKind::Down && command.finger == 1000) {
                EXPECT_EQ(command.point, Vec2(10.25f, 1.0f / 3));
            }
        }
    }
    std::filesystem::remove(path);
}

TEST(SessionRecorder, AFileThatCannotBeMadeIsAnError) {
    SessionRecorder recorder;
    std::string error;
    // On Linux /proc takes no new folders, so this fails even if the recorder tries to create the
    // parent.
    EXPECT_FALSE(recorder.open("/proc/no-such-folder/session.txt", 1, LocalDateTime{}, error));
    // The message has to name the path that failed.
    EXPECT_NE(error.find("/proc/no-such-folder/session.txt"), std::string::npos);
    EXPECT_FALSE(recorder.isOpen());
}

}  // namespace
