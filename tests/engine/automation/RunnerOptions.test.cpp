/*
 * Checks how the command line becomes RunnerOptions: values given as the next word or after an
 * equals sign, the exact message for bad input, and which options call for the headless runner.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/automation/RunnerOptions.h"

using namespace engine;

namespace {

bool parse(std::vector<const char*> arguments, RunnerOptions& options, std::string& error) {
    // The parser expects a program name in front, as main receives it, so one is put before the
    // arguments.
    arguments.insert(arguments.begin(), "carrotfield");
    return parseRunnerOptions(static_cast<int>(arguments.size()), arguments.data(), options, error);
}

TEST(RunnerOptions, ReadsEveryOption) {
    RunnerOptions options;
    std::string error;
    // A lone dash counts as a value, although it begins like an option.
    ASSERT_TRUE(parse({"--headless", "--script", "-", "--data-dir=/tmp/d", "--seed", "42",
                       "--clock", "2025-06-01T19:30:00", "--resources", "res"},
                      options, error))
        << error;
    EXPECT_TRUE(options.headless);
    EXPECT_EQ(options.script, "-");
    EXPECT_EQ(options.dataDirectory, "/tmp/d");
    EXPECT_EQ(options.resourceRoot, "res");
    EXPECT_EQ(options.seed, 42u);
    ASSERT_TRUE(options.clock);
    EXPECT_EQ(*options.clock, (ScriptDateTime{2025, 6, 1, 19, 30, 0}));

    RunnerOptions plist;
    ASSERT_TRUE(parse({"--dump-plist", "a.plist"}, plist, error));
    EXPECT_EQ(plist.dumpPlist, "a.plist");
    EXPECT_FALSE(plist.headless);
}

TEST(RunnerOptions, RejectsBadCommandLines) {
    struct Case {
        std::vector<const char*> arguments;
        const char* error;
    };
    const std::vector<Case> cases = {
        {{"--headless", "--frobnicate"}, "unknown option \"--frobnicate\""},
        {{"--script"}, "--script needs a value"},
        {{"--data-dir="}, "--data-dir needs a value"},
        {{"--seed", "-3"}, "bad seed \"-3\""},
        {{"--seed", "4294967296"}, "bad seed \"4294967296\""},
        {{"--clock", "2025-13-01T00:00:00"},
         "bad clock \"2025-13-01T00:00:00\"; expected YYYY-MM-DDTHH:MM:SS"},
        {{"--headless=yes"}, "--headless takes no value"},
    };
    // The seed must fit 32 unsigned bits: 4294967296 is 2 to the power of 32, one more than the
    // largest allowed.
    for (const Case& c : cases) {
        RunnerOptions options;
        std::string error;
        EXPECT_FALSE(parse(c.arguments, options, error)) << c.error;
        EXPECT_EQ(error, c.error);
    }
}

TEST(RunnerOptions, HeadlessRunnerIsChosenByItsOptions) {
    // The option counts wherever it stands, and dumping a plist picks the headless runner by
    // itself, even though parsing leaves the headless flag false.
    const char* window[] = {"carrotfield"};
    const char* headless[] = {"carrotfield", "--seed", "1", "--headless"};
    const char* dump[] = {"carrotfield", "--dump-plist=x.plist"};
    EXPECT_FALSE(wantsHeadlessRunner(1, window));
    EXPECT_TRUE(wantsHeadlessRunner(4, headless));
    EXPECT_TRUE(wantsHeadlessRunner(2, dump));
}

}  // namespace
