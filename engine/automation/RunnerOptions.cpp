/*
 * Reads the command line in two independent steps: a quick scan that tells whether the headless
 * runner is wanted, and a full parse into RunnerOptions. The parse splits an argument into a name
 * and an optional inline value, so that "--seed 7" and "--seed=7" take the same path afterwards.
 * It stops at the first fault, and options read before that stay set in the caller's structure.
 */
#include "engine/automation/RunnerOptions.h"

#include <charconv>
#include <limits>
#include <string_view>

namespace engine {

// Compares whole arguments from index 1, past the program name, without telling options from their
// values.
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

bool parseRunnerOptions(int argc, const char* const* argv, RunnerOptions& options,
                        std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        std::string_view name = argument;
        std::optional<std::string_view> inlineValue;
        // Splits at the first '=', so "--script=a=b" has the value "a=b". An argument that does
        // not start with "--" stays whole and ends as an unknown option.
        if (std::size_t equals = argument.find('=');
            argument.rfind("--", 0) == 0 && equals != std::string_view::npos) {
            name = argument.substr(0, equals);
            inlineValue = argument.substr(equals + 1);
        }
        // Captures `i` by reference: taking the next argument as the value also moves the outer
        // loop past it, so call this at most once per option. The next argument is taken even if
        // it starts with "--".
        auto takeValue = [&](std::string_view& value) {
            if (inlineValue) {
                value = *inlineValue;
            } else if (i + 1 < argc) {
                value = argv[++i];
            } else {
                error = std::string(name) + " needs a value";
                return false;
            }
            // Catches "--seed=" as well as an empty next argument.
            if (value.empty()) {
                error = std::string(name) + " needs a value";
                return false;
            }
            return true;
        };

        if (name == "--headless" || name == "--help" || name == "--gallery") {
            if (inlineValue) {
                error = std::string(name) + " takes no value";
                return false;
            }
            (name == "--help"      ? options.help
             : name == "--gallery" ? options.gallery
                                   : options.headless) = true;
            continue;
        }
        std::string_view value;
        if (name == "--script" || name == "--data-dir" || name == "--dump-plist" ||
            name == "--resources" || name == "--start") {
            if (!takeValue(value)) return false;
            (name == "--script"      ? options.script
             : name == "--data-dir"  ? options.dataDirectory
             : name == "--resources" ? options.resourceRoot
             : name == "--start"     ? options.startScene
                                     : options.dumpPlist) = std::string(value);
        } else if (name == "--seed") {
            if (!takeValue(value)) return false;
            std::uint64_t seed = 0;
            auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), seed);
            // The number must use up the whole word, so "12x" is refused, as is "-1", because an
            // unsigned from_chars takes no sign. 4294967295 is the largest seed accepted;
            // 4294967296 fits the 64-bit variable but fails the range test.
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
            // Quotes the whole argument, inline value included, not just the name before '='.
            error = "unknown option \"" + std::string(argument) + "\"";
            return false;
        }
    }
    return true;
}

const char* runnerUsage() {
    return "usage: carrotfield --headless --script FILE|- [--data-dir DIR] [--seed N]\n"
           "                  [--clock YYYY-MM-DDTHH:MM:SS] [--resources DIR] [--start SCENE]\n"
           "                  [--gallery]\n"
           "       carrotfield --dump-plist FILE\n"
           "The script language is described in docs/automation.md.\n";
}

}  // namespace engine
