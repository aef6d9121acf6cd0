/*
 * Checks how command lines become RunnerOptions, and which of them select the headless runner. The
 * parsing tests go through one helper that supplies the program name, then compare either the
 * filled fields or the exact error text. The runner choice is tested separately on raw argument
 * arrays, because that function takes the count and array itself and fills no options.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/RunnerOptions.h"

using namespace engine;
using namespace platform;

namespace {

// Takes the vector by value, so inserting the program name at index 0 leaves the caller's list,
// such as a row of the rejection table, unchanged. No null pointer ends the array, so the count is
// its only bound.
bool parse(std::vector<const char*> arguments, RunnerOptions& options, std::string& error) {
    arguments.insert(arguments.begin(), "carrotfield");
    return parseRunnerOptions(static_cast<int>(arguments.size()), arguments.data(), options, error);
}

TEST(RunnerOptions, ReadsEveryOption) {
    RunnerOptions options;
    std::string error;
    // Mixes both spellings, "--name value" and "--name=value". The lone "-" must be accepted as
    // the script's value despite its leading dash.
    ASSERT_TRUE(parse({"--headless", "--script", "-", "--data-dir=/tmp/d", "--seed", "42",
                       "--clock", "2025-06-01T19:30:00", "--resources", "res"},
                      options, error))
        << error;
    EXPECT_TRUE(options.headless);
    EXPECT_EQ(options.script, "-");
    EXPECT_EQ(options.dataDirectory, "/tmp/d");
    EXPECT_EQ(options.resourceRoot, "res");
    EXPECT_EQ(options.seed, 42u);
    // Must stop the test when the clock is unset, since the next line dereferences it.
    ASSERT_TRUE(options.clock);
    EXPECT_EQ(*options.clock, (ScriptDateTime{2025, 6, 1, 19, 30, 0}));

    // A fresh object, so the headless flag set by the first parse can't reach the check below that
    // it stays false.
    RunnerOptions window;
    ASSERT_TRUE(parse({"--frames=20", "--quit-after", "0.5", "--screenshot", "f.png",
                       "--log-level=warning", "--version"},
                      window, error))
        << error;
    EXPECT_EQ(window.frames, 20);
    // 0.5 has an exact binary form, so plain equality works here.
    EXPECT_EQ(window.quitAfter, 0.5);
    EXPECT_EQ(window.screenshot, "f.png");
    EXPECT_EQ(window.logLevel, LogLevel::Warning);
    EXPECT_TRUE(window.version);
    EXPECT_FALSE(window.headless);

    RunnerOptions plist;
    ASSERT_TRUE(parse({"--dump-plist", "a.plist"}, plist, error));
    EXPECT_EQ(plist.dumpPlist, "a.plist");
    // Dumping leaves this flag false, yet wantsHeadlessRunner still returns true for the same
    // option.
    EXPECT_FALSE(plist.headless);
}

TEST(RunnerOptions, RejectsBadCommandLines) {
    struct Case {
        std::vector<const char*> arguments;
        const char* error;
    };
    // Messages are compared whole, so rewording one in the parser means changing its row.
    // 4294967296 is 2^32, one more than 32 unsigned bits can hold.
    const std::vector<Case> cases = {
        {{"--headless", "--frobnicate"}, "unknown option \"--frobnicate\""},
        {{"--script"}, "--script needs a value"},
        {{"--data-dir="}, "--data-dir needs a value"},
        {{"--seed", "-3"}, "bad seed \"-3\""},
        {{"--seed", "4294967296"}, "bad seed \"4294967296\""},
        {{"--clock", "2025-13-01T00:00:00"},
         "bad clock \"2025-13-01T00:00:00\"; expected YYYY-MM-DDTHH:MM:SS"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--version=2"}, "--version takes no value"},
        {{"--frames", "abc"}, "bad frame count \"abc\"; expected a whole number above 0"},
        {{"--frames", "-5"}, "bad frame count \"-5\"; expected a whole number above 0"},
        {{"--frames=0"}, "bad frame count \"0\"; expected a whole number above 0"},
        {{"--frames", "12x"}, "bad frame count \"12x\"; expected a whole number above 0"},
        {{"--quit-after", "soon"}, "bad seconds \"soon\"; expected a number, 0 or more"},
        {{"--quit-after=-1"}, "bad seconds \"-1\"; expected a number, 0 or more"},
        {{"--quit-after", "inf"}, "bad seconds \"inf\"; expected a number, 0 or more"},
        {{"--log-level", "loud"}, "bad log level \"loud\"; expected debug, info, warning or error"},
    };
    for (const Case& c : cases) {
        // New for each row, so an error left by one row can't satisfy the next.
        RunnerOptions options;
        std::string error;
        EXPECT_FALSE(parse(c.arguments, options, error)) << c.error;
        EXPECT_EQ(error, c.error);
    }
}

TEST(RunnerOptions, HeadlessRunnerIsChosenByItsOptions) {
    const char* window[] = {"carrotfield"};
    // The flag comes last, so it must be found behind another option and its value.
    const char* headless[] = {"carrotfield", "--seed", "1", "--headless"};
    const char* dump[] = {"carrotfield", "--dump-plist=x.plist"};
    EXPECT_FALSE(wantsHeadlessRunner(1, window));
    // Counts include the program name: one name plus three arguments gives 4.
    EXPECT_TRUE(wantsHeadlessRunner(4, headless));
    EXPECT_TRUE(wantsHeadlessRunner(2, dump));
}

}  // namespace
