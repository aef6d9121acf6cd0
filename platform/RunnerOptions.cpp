/*
 * Reads the command line shared by the hosts into a RunnerOptions and supplies the usage and
 * version texts. The parser walks the arguments once from left to right, splits off an inline
 * value, then stores a flag, a text or a checked value according to the option's name. The small
 * parse helpers return an empty optional for bad text, which the parser turns into an error
 * message before it stops. The headless check is separate and looks at the raw arguments, so it
 * needs no parsed options.
 */
#include "platform/RunnerOptions.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string_view>

namespace platform {

using engine::LogLevel;
using engine::parseScriptDateTime;

// Counting starts at 1 because argv[0] is the program's name. The rfind with position 0 is a
// prefix test, so it matches the --dump-plist=FILE form.
bool wantsHeadlessRunner(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        if (argument == "--headless" || argument == "--dump-plist" ||
            argument.rfind("--dump-plist=", 0) == 0) {
            return true;
        }
    }
    return false;
}

namespace {

std::optional<LogLevel> parseLogLevel(std::string_view text) {
    if (text == "debug") return LogLevel::Debug;
    if (text == "info") return LogLevel::Info;
    if (text == "warning") return LogLevel::Warning;
    if (text == "error") return LogLevel::Error;
    return std::nullopt;
}

// A whole number 1..max, all of the text.
std::optional<long> parsePositive(std::string_view text) {
    long value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so "12x" leaves ptr short of the end
    // and is refused. A number too large for long sets ec, and a leading space or plus sign is an
    // error too.
    if (ec != std::errc() || ptr != text.data() + text.size() || value <= 0) return std::nullopt;
    return value;
}

// A finite number of seconds, zero or more, all of the text.
std::optional<double> parseSeconds(std::string_view text) {
    // strtod needs a terminating zero, which a string_view does not promise, hence the copy.
    std::string copy(text);
    char* end = nullptr;
    double value = std::strtod(copy.c_str(), &end);
    // The empty test is needed because strtod on an empty text leaves end at the start, which is
    // also the end. isfinite turns away "nan" and "inf", which strtod accepts, and "1e999", which
    // overflows to infinity.
    if (copy.empty() || end != copy.c_str() + copy.size() || !std::isfinite(value) || value < 0)
        return std::nullopt;
    return value;
}

}  // namespace

// Options are stored as they are met, so a repeated option keeps its last value, and after a
// failure those before the bad one remain set.
bool parseRunnerOptions(int argc, const char* const* argv, RunnerOptions& options,
                        std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        std::string_view name = argument;
        std::optional<std::string_view> inlineValue;
        // Splits at the first equals sign, so "--script=a=b" gives the name --script and the value
        // "a=b". An argument without the leading dashes stays whole and ends up as an unknown
        // option.
        if (std::size_t equals = argument.find('=');
            argument.rfind("--", 0) == 0 && equals != std::string_view::npos) {
            name = argument.substr(0, equals);
            inlineValue = argument.substr(equals + 1);
        }
        auto takeValue = [&](std::string_view& value) {
            if (inlineValue) {
                value = *inlineValue;
            } else if (i + 1 < argc) {
                // Moving i on consumes the next argument, so the loop does not read it again as an
                // option. It is taken as the value whatever it looks like, which lets "-" through
                // for --script.
                value = argv[++i];
            } else {
                error = std::string(name) + " needs a value";
                return false;
            }
            // An empty value, as in "--script=", is refused because the text fields use empty to
            // mean that the option was not given.
            if (value.empty()) {
                error = std::string(name) + " needs a value";
                return false;
            }
            return true;
        };

        if (name == "--headless" || name == "--help" || name == "--version" ||
            name == "--gallery") {
            if (inlineValue) {
                error = std::string(name) + " takes no value";
                return false;
            }
            (name == "--help"      ? options.help
             : name == "--version" ? options.version
             : name == "--gallery" ? options.gallery
                                   : options.headless) = true;
            continue;
        }
        std::string_view value;
        if (name == "--script" || name == "--data-dir" || name == "--dump-plist" ||
            name == "--resources" || name == "--start" || name == "--screenshot" ||
            name == "--record") {
            if (!takeValue(value)) return false;
            (name == "--script"       ? options.script
             : name == "--data-dir"   ? options.dataDirectory
             : name == "--resources"  ? options.resourceRoot
             : name == "--start"      ? options.startScene
             : name == "--screenshot" ? options.screenshot
             : name == "--record"     ? options.record
                                      : options.dumpPlist) = std::string(value);
        } else if (name == "--frames" || name == "--quit-after" || name == "--log-level") {
            if (!takeValue(value)) return false;
            // Each checked value: the parse, and what the error says was expected.
            auto take = [&](auto& field, auto parsed, const char* what, const char* expected) {
                // The lambda is generic because the three fields are optionals of different types.
                // A failed parse also clears the field, even if an earlier use of the option had
                // set it.
                field = parsed;
                if (!field)
                    error = std::string("bad ") + what + " \"" + std::string(value) +
                            "\"; expected " + expected;
                return static_cast<bool>(field);
            };
            // The conditional evaluates just the branch that matches the name, so the value goes
            // through one parser.
            bool good =
                name == "--frames" ? take(options.frames, parsePositive(value), "frame count",
                                          "a whole number above 0")
                : name == "--quit-after"
                    ? take(options.quitAfter, parseSeconds(value), "seconds", "a number, 0 or more")
                    : take(options.logLevel, parseLogLevel(value), "log level",
                           "debug, info, warning or error");
            if (!good) return false;
        } else if (name == "--seed") {
            if (!takeValue(value)) return false;
            // Parsed in 64 bits so that the range test can see values just past 32 bits:
            // 4294967295 is accepted and 4294967296 refused. A minus sign fails in from_chars,
            // since the type is unsigned.
            std::uint64_t seed = 0;
            auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), seed);
            if (ec != std::errc() || ptr != value.data() + value.size() ||
                seed > std::numeric_limits<std::uint32_t>::max()) {
                error = "bad seed \"" + std::string(value) + "\"";
                return false;
            }
            options.seed = static_cast<std::uint32_t>(seed);
        } else if (name == "--clock") {
            if (!takeValue(value)) return false;
            options.clock = parseScriptDateTime(value);
            if (!options.clock) {
                error = "bad clock \"" + std::string(value) + "\"; expected YYYY-MM-DDTHH:MM:SS";
                return false;
            }
        } else {
            error = "unknown option \"" + std::string(argument) + "\"";
            return false;
        }
    }
    return true;
}

// Returns a string literal, so the caller must not free it. A new option has to be added both here
// and in parseRunnerOptions.
const char* runnerUsage() {
    return "usage: carrotfield [OPTION...]                      play in a window\n"
           "       carrotfield --headless --script FILE|- [OPTION...]  run a script off-screen\n"
           "       carrotfield --dump-plist FILE                  print a property list as JSON\n"
           "Options (each also as --name=value):\n"
           "  --data-dir DIR          where the settings store lives\n"
           "  --resources DIR         folder of the game's files\n"
           "  --frames N              stop after N frames\n"
           "  --quit-after SECONDS    stop after SECONDS (headless: of 1/60 s frames)\n"
           "  --screenshot FILE       write the last frame as PNG (exit 1 if it cannot)\n"
           "  --log-level LEVEL       debug, info, warning or error (standard error)\n"
           "  --record FILE           write the session as a script that replays it\n"
           "  --seed N, --clock YYYY-MM-DDTHH:MM:SS   random seed and device clock\n"
           "  --start SCENE           a registered scene in place of the first (headless)\n"
           "  --gallery               the engine's gallery instead of the game (developers)\n"
           "  --help, --version\n"
           "Exit status: 0 success, 1 failed run, 2 bad command line.\n"
           "The script language is described in docs/automation.md.\n";
}

// A null or empty version prints as "unknown"; handleCommonOptions passes null when CF_VERSION is
// not defined.
std::string runnerVersionLine(const char* version) {
    return std::string("carrotfield ") + (version && *version ? version : "unknown");
}

}  // namespace platform
