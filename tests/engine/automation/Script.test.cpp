/*
 * Checks the script language of the automation runner: how a line becomes a ScriptCommand, and
 * what is reported when it cannot. Lines go to parseScriptLine one at a time, whose result holds
 * either a command or an error; whole scripts go to parseScript, which adds line numbers and stops
 * at the first bad line. Durations are turned into frame counts at 60 a second while parsing, so a
 * command carries whole frames and not seconds.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/automation/Script.h"

using namespace engine;

namespace {

// Parses a line that must be valid and gives it line number 7, which the checks look for later. On
// failure it returns an empty command, so the caller's comparisons fail instead of reading a
// missing value.
ScriptCommand parseOne(const std::string& line) {
    ScriptLineResult result = parseScriptLine(line, 7);
    // The message is evaluated only when the check fails, and the condition inside it guards
    // against describing an error that is not there.
    EXPECT_FALSE(result.error) << line << ": " << (result.error ? result.error->describe() : "");
    EXPECT_TRUE(result.command) << line;
    return result.command ? *result.command : ScriptCommand{};
}

TEST(ScriptParser, ReadsEveryCommandWithItsArguments) {
    ScriptCommand c = parseOne("frames 12");
    EXPECT_EQ(c.kind, ScriptCommandKind::Frames);
    EXPECT_EQ(c.frames, 12);

    c = parseOne("wait 0.5");
    EXPECT_EQ(c.kind, ScriptCommandKind::Wait);
    EXPECT_EQ(c.frames, 30);

    // Blanks around the line are dropped and a tab separates words just as a space does. The kept
    // text is trimmed at the ends but unchanged inside, so the tab survives in it.
    c = parseOne("  down 10.5 -20\t3  ");
    EXPECT_EQ(c.kind, ScriptCommandKind::Down);
    EXPECT_EQ(c.point, Vec2(10.5f, -20));
    EXPECT_EQ(c.finger, 3);
    EXPECT_EQ(c.line, 7);
    EXPECT_EQ(c.text, "down 10.5 -20\t3");

    EXPECT_EQ(parseOne("move 1 2").kind, ScriptCommandKind::Move);
    // A finger that is not named is finger 0.
    EXPECT_EQ(parseOne("move 1 2").finger, 0);
    EXPECT_EQ(parseOne("up 1 2 1").kind, ScriptCommandKind::Up);
    EXPECT_EQ(parseOne("cancel 1 2").kind, ScriptCommandKind::Cancel);
    EXPECT_EQ(parseOne("tap 320 568").point, Vec2(320, 568));

    c = parseOne("drag 100 200 300 400 0.25 2");
    EXPECT_EQ(c.kind, ScriptCommandKind::Drag);
    EXPECT_EQ(c.point, Vec2(100, 200));
    EXPECT_EQ(c.to, Vec2(300, 400));
    // 0.25 seconds times 60 gives 15 frames.
    EXPECT_EQ(c.frames, 15);
    EXPECT_EQ(c.finger, 2);

    c = parseOne("clock 2024-02-29T23:59:58");
    // 2024 is a leap year, so February 29 is accepted here, while the same day in 2023 is among
    // the bad lines below.
    EXPECT_EQ(c.kind, ScriptCommandKind::Clock);
    EXPECT_EQ(c.clock, (ScriptDateTime{2024, 2, 29, 23, 59, 58}));

    // The largest seed that fits 32 unsigned bits; one more is refused.
    c = parseOne("seed 4294967295");
    EXPECT_EQ(c.seed, 4294967295u);

    EXPECT_EQ(parseOne("background").kind, ScriptCommandKind::Background);
    EXPECT_EQ(parseOne("foreground").kind, ScriptCommandKind::Foreground);
    EXPECT_EQ(parseOne("back").kind, ScriptCommandKind::Back);
    EXPECT_EQ(parseOne("scene").kind, ScriptCommandKind::Scene);
    EXPECT_EQ(parseOne("game").kind, ScriptCommandKind::Game);
    EXPECT_EQ(parseOne("tree").kind, ScriptCommandKind::Tree);
    EXPECT_EQ(parseOne("store").kind, ScriptCommandKind::Store);
    EXPECT_EQ(parseOne("sounds").kind, ScriptCommandKind::Sounds);
    EXPECT_EQ(parseOne("log").kind, ScriptCommandKind::Log);
    EXPECT_EQ(parseOne("quit").kind, ScriptCommandKind::Quit);
    EXPECT_EQ(parseOne("objects").kind, ScriptCommandKind::Objects);
    EXPECT_EQ(parseOne("objects").argument, "");
    EXPECT_EQ(parseOne("objects  classes").argument, "classes");

    c = parseOne("start GameScoreScene 10  0 7");
    EXPECT_EQ(c.kind, ScriptCommandKind::Start);
    EXPECT_EQ(c.argument, "GameScoreScene");
    // Runs of spaces between words do not produce empty arguments.
    EXPECT_EQ(c.arguments, (std::vector<std::string>{"10", "0", "7"}));
}

TEST(ScriptParser, FreeTextArguments) {
    struct Case {
        const char* line;
        ScriptCommandKind kind;
        const char* argument;
    };
    const Case cases[] = {
        {"find image carrot.png", ScriptCommandKind::FindImage, "carrot.png"},
        {"find text Start  game  # trailing comment", ScriptCommandKind::FindText, "Start  game"},
        {"find text 开始游戏", ScriptCommandKind::FindText, "开始游戏"},
        {R"(find text "Score: #1 \"best\"\\ ")", ScriptCommandKind::FindText,
         "Score: #1 \"best\"\\ "},
        {R"(find text "a\nb\u00e9")", ScriptCommandKind::FindText, "a\nb\xc3\xa9"},
        {"screenshot out/home screen.png", ScriptCommandKind::Screenshot, "out/home screen.png"},
        {"data-dir /tmp/store", ScriptCommandKind::DataDir, "/tmp/store"},
    };
    for (const Case& c : cases) {
        ScriptCommand command = parseOne(c.line);
        EXPECT_EQ(command.kind, c.kind) << c.line;
        EXPECT_EQ(command.argument, c.argument) << c.line;
    }
}

TEST(ScriptParser, BadLinesNameTheProblem) {
    struct Case {
        const char* line;
        const char* message;
    };
    // Commands are case-sensitive, numbers must use up the whole word ("1x" is refused), and
    // infinity and "nan" do not count as numbers. Dates need two-digit months and must exist in
    // the calendar, and hour 24 is out of range.
    const Case cases[] = {
        {"jump 1 2", "unknown command \"jump\""},
        {"Frames 1", "unknown command \"Frames\""},
        {"frames", "wrong number of arguments; usage: frames N"},
        {"frames 1 2", "wrong number of arguments; usage: frames N"},
        {"frames -1", "bad frame count \"-1\""},
        {"frames 1.5", "bad frame count \"1.5\""},
        {"frames 99999999999", "bad frame count \"99999999999\""},
        {"wait abc", "bad duration \"abc\""},
        {"wait -0.5", "bad duration \"-0.5\""},
        {"wait inf", "bad duration \"inf\""},
        {"down 1", "wrong number of arguments; usage: down X Y [FINGER]"},
        {"down 1 2 3 4", "wrong number of arguments; usage: down X Y [FINGER]"},
        {"down 1x 2", "bad coordinate \"1x\""},
        {"move 1 nan", "bad coordinate \"nan\""},
        {"up 1 2 -1", "bad finger \"-1\""},
        {"tap 1 2 0.5", "bad finger \"0.5\""},
        {"drag 1 2 3 4", "wrong number of arguments; usage: drag X1 Y1 X2 Y2 SECONDS [FINGER]"},
        {"drag 1 2 3 4 x", "bad duration \"x\""},
        {"clock 2023-02-29T10:00:00",
         "bad date and time \"2023-02-29T10:00:00\"; expected "
         "YYYY-MM-DDTHH:MM:SS"},
        {"clock 2023-1-01T10:00:00",
         "bad date and time \"2023-1-01T10:00:00\"; expected "
         "YYYY-MM-DDTHH:MM:SS"},
        {"clock 2023-01-01T24:00:00",
         "bad date and time \"2023-01-01T24:00:00\"; expected "
         "YYYY-MM-DDTHH:MM:SS"},
        {"seed 4294967296", "bad seed \"4294967296\""},
        {"quit now", "\"quit\" takes no arguments"},
        {"objects all", "usage: objects [classes]"},
        {"find carrot.png", "usage: find image NAME | find text TEXT"},
        {"find image", "missing argument; usage: find image NAME"},
        {"find text \"open", "unterminated quoted text; usage: find text TEXT"},
        {"find text \"a\" b", "text after the closing quote; usage: find text TEXT"},
        {"find text \"\\q\"", "unknown escape in quoted text; usage: find text TEXT"},
        {"screenshot", "missing argument; usage: screenshot PATH"},
    };
    for (const Case& c : cases) {
        // The number passed in must come back in the error unchanged.
        ScriptLineResult result = parseScriptLine(c.line, 3);
        ASSERT_TRUE(result.error) << c.line;
        EXPECT_FALSE(result.command) << c.line;
        EXPECT_EQ(result.error->message, c.message) << c.line;
        EXPECT_EQ(result.error->line, 3);
    }
}

TEST(ScriptParser, WholeScriptSkipsCommentsAndStopsAtTheFirstBadLine) {
    std::vector<ScriptCommand> commands;
    ScriptError error;
    const char* good = "\xef\xbb\xbf# a comment\r\n\nframes 2\r\n   # indented comment\ntap 1 2";
    ASSERT_TRUE(parseScript(good, commands, error));
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].line, 3);
    EXPECT_EQ(commands[1].line, 5);

    commands.clear();
    EXPECT_FALSE(parseScript("frames 1\n\nwait x  # why\nframes 2\n", commands, error));
    EXPECT_EQ(error.line, 3);
    // The description quotes the whole line, its comment included, so that it can be found in the
    // script.
    EXPECT_EQ(error.describe(), "line 3: bad duration \"x\": wait x  # why");
}

TEST(ScriptParser, SecondsRoundToTheNearestFrame) {
    // Seconds times 60, rounded: 1/120 gives 0.5 and so 1 frame, while 0.008 gives 0.48 and so
    // none.
    EXPECT_EQ(framesForSeconds(0), 0);
    EXPECT_EQ(framesForSeconds(1.0 / 120), 1);  // half a frame rounds up
    EXPECT_EQ(framesForSeconds(0.008), 0);
    EXPECT_EQ(framesForSeconds(1.6), 96);
    EXPECT_EQ(framesForSeconds(30), 1800);
}

}  // namespace
