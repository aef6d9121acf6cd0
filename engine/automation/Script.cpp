/*
 * Turns script text into a list of typed commands, one per line at most. parseScript cuts the text
 * at newlines and hands each piece to parseScriptLine, which removes line-end, byte-order-mark and
 * comment characters and lets a Parser made for that line choose the command by its first word. A
 * line yields a command, an error, or neither when it is blank. The Parser's helpers report
 * success as a bool, and parse() turns a failure into an error that carries the line's number and
 * text. Durations are converted to whole frames here, at 60 per second.
 */
#include "engine/automation/Script.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "engine/base/ParseNumber.h"

namespace engine {

namespace {

// A frame count past this is a typo, not a plan: it would run for more than a year.
constexpr std::int64_t kMaxFrames = std::numeric_limits<std::int32_t>::max();
// Coordinates far outside any screen are typos too, and must stay exact as floats.
constexpr double kMaxCoordinate = 1e7;

// Space and tab are the blanks of the language; any other character, a stray carriage return
// included, belongs to a word.
bool isSpace(char c) { return c == ' ' || c == '\t'; }

// The result is a view into the same characters, so the text it was cut from must outlive it. Text
// made of blanks comes back empty.
std::string_view trim(std::string_view text) {
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return text;
}

// Cuts the comment off: a '#' outside double quotes starts it.
std::string_view stripComment(std::string_view line) {
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        // Inside quotes a backslash hides the next character, so an escaped quote does not end the
        // quoted part. In `find text "a\"#b" # note` the first '#' is kept and the second starts
        // the comment.
        if (quoted && c == '\\') {
            ++i;
        } else if (c == '"') {
            // Quotes count anywhere in the line, also within bare text, so an unpaired one turns a
            // later '#' into ordinary text. This runs before the command is known.
            quoted = !quoted;
        } else if (c == '#' && !quoted) {
            return line.substr(0, i);
        }
    }
    return line;
}

std::vector<std::string_view> splitWords(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && isSpace(text[i])) ++i;
        std::size_t start = i;
        while (i < text.size() && !isSpace(text[i])) ++i;
        // Trailing blanks leave `start` at the end of the text; the test keeps them from adding an
        // empty word.
        if (i > start) words.push_back(text.substr(start, i - start));
    }
    return words;
}

// Writes the lead byte with the high bits, then six bits per following byte. 0xe9 becomes c3 a9:
// 0xe9 >> 6 is 3, and the low six bits are 0x29. Surrogate codes are not filtered here; freeText
// refuses them before calling.
void appendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xc0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3f));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xe0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (code & 0x3f));
    } else {
        out += static_cast<char>(0xf0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3f));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (code & 0x3f));
    }
}

// Holds the work on a single line. `body` is a view into the caller's line, so a Parser must not
// outlive that line, whereas `text` is a copy that still includes the comment, so that errors show
// the line as written.
struct Parser {
    std::string_view body;  // the line without comment, trimmed
    int lineNumber;
    std::string text;
    ScriptLineResult result;

    // Clears the command so that a result does not carry both a command and an error.
    ScriptLineResult fail(std::string message) {
        result.command.reset();
        result.error = ScriptError{lineNumber, text, std::move(message)};
        return result;
    }

    // Requires the parsed prefix to cover the whole word, so "12px" is refused, and rejects
    // infinities and NaN.
    bool number(std::string_view word, double& value) {
        return !word.empty() && parseDoublePrefix(word, value) == word.size() &&
               std::isfinite(value);
    }

    bool coordinate(std::string_view word, float& out) {
        double value = 0;
        // Negative positions are accepted. The limit lies below 2^24 (16777216), up to which a
        // float holds each whole number exactly.
        if (!number(word, value) || std::fabs(value) > kMaxCoordinate) return false;
        out = static_cast<float>(value);
        return true;
    }

    // Parses signed and then checks the range: "-1" parses but fails `out >= 0`, and "+5" fails
    // because from_chars takes no plus sign. `out` may already hold a value when this returns
    // false, for example one above `max`, so callers must not use it then.
    bool wholeNumber(std::string_view word, std::int64_t max, std::int64_t& out) {
        const char* end = word.data() + word.size();
        auto [ptr, ec] = std::from_chars(word.data(), end, out);
        return ec == std::errc() && ptr == end && out >= 0 && out <= max;
    }

    bool seconds(std::string_view word, std::int64_t& frames) {
        double value = 0;
        if (!number(word, value) || value < 0) return false;
        // The limit is tested on the double before the conversion, because rounding a value too
        // large for the integer type gives no usable result. It allows about 35.8 million seconds.
        if (value * 60 > static_cast<double>(kMaxFrames)) return false;
        frames = framesForSeconds(value);
        return true;
    }

    // The free-text argument of find, screenshot and data-dir: bare text up to the comment, or
    // a double-quoted string with backslash escapes when it needs '#', quotes or edge spaces.
    bool freeText(std::string_view rest, std::string& out, std::string& problem) {
        if (rest.empty()) {
            problem = "missing argument";
            return false;
        }
        // Bare text is taken as it stands: inner spaces, quotes and backslashes stay. Callers pass
        // `rest` already trimmed.
        if (rest.front() != '"') {
            out.assign(rest);
            return true;
        }
        out.clear();
        std::size_t i = 1;
        // Ends with `i` on the closing quote, or at the end of `rest` when there is none; the
        // check after the loop relies on this.
        for (; i < rest.size() && rest[i] != '"'; ++i) {
            char c = rest[i];
            if (c != '\\') {
                out += c;
                continue;
            }
            // A backslash as the last character leaves `i` at the end, so it is reported as
            // unterminated text.
            if (++i >= rest.size()) break;
            switch (rest[i]) {
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case 'n': out += '\n'; break;
                case 't': out += '\t'; break;
                case 'u': {
                    std::uint32_t code = 0;
                    // `i` is on the 'u', so `i + 1` is at most the size and substr cannot throw;
                    // too few characters give a shorter view that the size test refuses. Surrogate
                    // halves are refused because they have no valid UTF-8 form, so a character
                    // above U+FFFF has to be typed directly, not as a pair of escapes.
                    std::string_view hex = rest.substr(i + 1, 4);
                    auto [ptr, ec] = std::from_chars(hex.data(), hex.data() + hex.size(), code, 16);
                    if (hex.size() != 4 || ec != std::errc() || ptr != hex.data() + 4 ||
                        (code >= 0xd800 && code < 0xe000)) {
                        problem = "bad \\u escape in quoted text";
                        return false;
                    }
                    appendUtf8(out, code);
                    // Moves to the last hex digit; the loop's own increment then steps past it.
                    i += 4;
                    break;
                }
                default: problem = "unknown escape in quoted text"; return false;
            }
        }
        if (i >= rest.size()) {
            problem = "unterminated quoted text";
            return false;
        }
        // Blanks may follow the closing quote, but `"a" b` is an error instead of losing the b.
        if (!trim(rest.substr(i + 1)).empty()) {
            problem = "text after the closing quote";
            return false;
        }
        // A quoted empty string counts as no argument, so a successful call hands back non-empty
        // text.
        if (out.empty()) {
            problem = "missing argument";
            return false;
        }
        return true;
    }

    // Needs a non-empty body, which parseScriptLine checks first. The command is built in a local
    // variable and moved into `result` once its checks have passed, so a half-read command does
    // not get out. Names are matched exactly, case included.
    ScriptLineResult parse() {
        std::size_t split = 0;
        while (split < body.size() && !isSpace(body[split])) ++split;
        std::string name(body.substr(0, split));
        std::string_view rest = trim(body.substr(split));

        ScriptCommand command;
        command.line = lineNumber;
        command.text = text;

        struct Simple {
            const char* name;
            ScriptCommandKind kind;
        };
        // Commands that are nothing but a name. A new one of this kind needs a row here and no
        // further parsing code.
        static const Simple kNoArguments[] = {
            {"background", ScriptCommandKind::Background},
            {"foreground", ScriptCommandKind::Foreground},
            {"back", ScriptCommandKind::Back},
            {"scene", ScriptCommandKind::Scene},
            {"game", ScriptCommandKind::Game},
            {"tree", ScriptCommandKind::Tree},
            {"store", ScriptCommandKind::Store},
            {"sounds", ScriptCommandKind::Sounds},
            {"log", ScriptCommandKind::Log},
            {"quit", ScriptCommandKind::Quit},
        };
        for (const Simple& simple : kNoArguments) {
            if (name != simple.name) continue;
            if (!rest.empty()) return fail("\"" + name + "\" takes no arguments");
            command.kind = simple.kind;
            result.command = std::move(command);
            return result;
        }

        if (name == "objects") {
            // "objects classes" adds the count of each class, to trace what grows.
            if (!rest.empty() && rest != "classes") return fail("usage: objects [classes]");
            command.kind = ScriptCommandKind::Objects;
            command.argument = std::string(rest);
            result.command = std::move(command);
            return result;
        }
        if (name == "find") {
            // The selector word is cut off by hand, not with splitWords, because the remaining
            // text must keep its inner spaces: `find text Level  2` searches for "Level  2" with
            // both spaces.
            std::size_t space = 0;
            while (space < rest.size() && !isSpace(rest[space])) ++space;
            std::string_view what = rest.substr(0, space);
            if (what == "image") {
                command.kind = ScriptCommandKind::FindImage;
            } else if (what == "text") {
                command.kind = ScriptCommandKind::FindText;
            } else {
                return fail("usage: find image NAME | find text TEXT");
            }
            std::string problem;
            if (!freeText(trim(rest.substr(space)), command.argument, problem)) {
                return fail(problem + "; usage: find " + std::string(what) +
                            (what == "image" ? " NAME" : " TEXT"));
            }
            result.command = std::move(command);
            return result;
        }
        if (name == "screenshot" || name == "data-dir") {
            command.kind =
                name == "screenshot" ? ScriptCommandKind::Screenshot : ScriptCommandKind::DataDir;
            std::string problem;
            if (!freeText(rest, command.argument, problem)) {
                return fail(problem + "; usage: " + name +
                            (name == "screenshot" ? " PATH" : " DIR"));
            }
            result.command = std::move(command);
            return result;
        }

        // From here on arguments are plain words split at blanks, without quoting or escapes.
        // Commands that take free text have returned above.
        std::vector<std::string_view> words = splitWords(rest);
        if (name == "start") {
            if (words.empty()) return fail("missing argument; usage: start SCENE [ARGUMENT...]");
            command.kind = ScriptCommandKind::Start;
            command.argument = std::string(words[0]);
            // The first word is the scene and the others follow in order: `start Shop 3 new` gives
            // the argument "Shop" and the arguments "3" and "new". They are copied because `words`
            // only points into the line.
            for (std::size_t i = 1; i < words.size(); ++i) command.arguments.emplace_back(words[i]);
            result.command = std::move(command);
            return result;
        }
        auto badNumber = [&](std::string_view word, const char* what) {
            return fail("bad " + std::string(what) + " \"" + std::string(word) + "\"");
        };
        auto usage = [&](const char* form) {
            return fail("wrong number of arguments; usage: " + std::string(form));
        };
        // A missing finger is a success and leaves the command's default in place. False therefore
        // means that the word exists, which lets the callers quote `words[index]` in the error.
        auto finger = [&](std::size_t index) {
            std::int64_t value = 0;
            if (index >= words.size()) return true;
            if (!wholeNumber(words[index], std::numeric_limits<std::int32_t>::max(), value)) {
                return false;
            }
            command.finger = static_cast<int>(value);
            return true;
        };

        if (name == "frames") {
            if (words.size() != 1) return usage("frames N");
            // Zero is accepted; the upper limit is the same as for durations.
            if (!wholeNumber(words[0], kMaxFrames, command.frames)) {
                return badNumber(words[0], "frame count");
            }
            command.kind = ScriptCommandKind::Frames;
        } else if (name == "wait") {
            if (words.size() != 1) return usage("wait SECONDS");
            // The wait is stored as frames, so 1.5 seconds becomes 90.
            if (!seconds(words[0], command.frames)) return badNumber(words[0], "duration");
            command.kind = ScriptCommandKind::Wait;
        } else if (name == "down" || name == "move" || name == "up" || name == "cancel" ||
                   name == "tap") {
            // Builds the usage text from the name typed. The string must stay alive while usage()
            // reads its characters.
            std::string form = name + " X Y [FINGER]";
            if (words.size() != 2 && words.size() != 3) return usage(form.c_str());
            if (!coordinate(words[0], command.point.x)) return badNumber(words[0], "coordinate");
            if (!coordinate(words[1], command.point.y)) return badNumber(words[1], "coordinate");
            if (!finger(2)) return badNumber(words[2], "finger");
            // Cancel is the last arm, without a test of its own. A name added to the condition
            // above but not here would silently become a Cancel.
            command.kind = name == "down"   ? ScriptCommandKind::Down
                           : name == "move" ? ScriptCommandKind::Move
                           : name == "up"   ? ScriptCommandKind::Up
                           : name == "tap"  ? ScriptCommandKind::Tap
                                            : ScriptCommandKind::Cancel;
        } else if (name == "drag") {
            if (words.size() != 5 && words.size() != 6) {
                return usage("drag X1 Y1 X2 Y2 SECONDS [FINGER]");
            }
            if (!coordinate(words[0], command.point.x)) return badNumber(words[0], "coordinate");
            if (!coordinate(words[1], command.point.y)) return badNumber(words[1], "coordinate");
            if (!coordinate(words[2], command.to.x)) return badNumber(words[2], "coordinate");
            if (!coordinate(words[3], command.to.y)) return badNumber(words[3], "coordinate");
            // `drag 10 20 110 20 0.5` goes from (10, 20) to (110, 20) over 30 frames, with the
            // default finger.
            if (!seconds(words[4], command.frames)) return badNumber(words[4], "duration");
            if (!finger(5)) return badNumber(words[5], "finger");
            command.kind = ScriptCommandKind::Drag;
        } else if (name == "clock") {
            if (words.size() != 1) return usage("clock YYYY-MM-DDTHH:MM:SS");
            std::optional<ScriptDateTime> clock = parseScriptDateTime(words[0]);
            if (!clock) {
                return fail("bad date and time \"" + std::string(words[0]) +
                            "\"; expected YYYY-MM-DDTHH:MM:SS");
            }
            command.clock = *clock;
            command.kind = ScriptCommandKind::Clock;
        } else if (name == "seed") {
            if (words.size() != 1) return usage("seed N");
            std::int64_t seed = 0;
            // The 64-bit variable holds the full unsigned 32-bit range, so the cast below loses
            // nothing.
            if (!wholeNumber(words[0], std::numeric_limits<std::uint32_t>::max(), seed)) {
                return badNumber(words[0], "seed");
            }
            command.seed = static_cast<std::uint32_t>(seed);
            command.kind = ScriptCommandKind::Seed;
        } else {
            return fail("unknown command \"" + name + "\"");
        }
        // Common exit of the word-based commands in this chain; each failing branch has returned
        // before it.
        result.command = std::move(command);
        return result;
    }
};

// 2024 and 2000 are leap years; 2100 is not, being divisible by 100 but not by 400.
bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

}  // namespace

std::string ScriptError::describe() const {
    return "line " + std::to_string(line) + ": " + message + ": " + text;
}

ScriptLineResult parseScriptLine(std::string_view line, int lineNumber) {
    // Lets scripts with CRLF line ends through, since parseScript cuts at the newline and leaves
    // the carriage return behind.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // The byte-order mark can only open the first line. It must go before parsing, or it would
    // become part of the first command's name. Line numbers therefore have to start at 1.
    if (lineNumber == 1 && line.substr(0, 3) == "\xef\xbb\xbf") line.remove_prefix(3);
    Parser parser{trim(stripComment(line)), lineNumber, std::string(trim(line)), {}};
    // A blank or comment-only line returns a result with neither command nor error.
    if (parser.body.empty()) return {};
    return parser.parse();
}

// Appends to `commands` without clearing it, and on failure leaves there what was read before the
// bad line. `error` is written only on failure.
bool parseScript(std::string_view script, std::vector<ScriptCommand>& commands,
                 ScriptError& error) {
    int lineNumber = 0;
    while (!script.empty()) {
        std::size_t end = script.find('\n');
        std::string_view line = script.substr(0, end);
        // Drops the line together with its newline; a last line without one uses up the rest,
        // which ends the loop. Blank lines still advance the number, so errors match the file.
        script.remove_prefix(end == std::string_view::npos ? script.size() : end + 1);
        ScriptLineResult result = parseScriptLine(line, ++lineNumber);
        if (result.error) {
            error = *result.error;
            return false;
        }
        if (result.command) commands.push_back(std::move(*result.command));
    }
    return true;
}

std::optional<ScriptDateTime> parseScriptDateTime(std::string_view text) {
    // Fixed layout: digits everywhere except the separators at these offsets.
    static constexpr char kLayout[] = "DDDD-DD-DDTDD:DD:DD";
    // sizeof counts the terminating zero, hence the minus one: exactly 19 characters are accepted.
    if (text.size() != sizeof(kLayout) - 1) return std::nullopt;
    for (std::size_t i = 0; i < text.size(); ++i) {
        bool digit = text[i] >= '0' && text[i] <= '9';
        // A 'D' in the layout calls for a digit, and any other character must match itself, so a
        // space or a small t in place of 'T' is refused.
        if (kLayout[i] == 'D' ? !digit : text[i] != kLayout[i]) return std::nullopt;
    }
    // Relies on the layout check above: the characters at these offsets are known to be digits.
    auto field = [&](std::size_t at, std::size_t length) {
        int value = 0;
        for (std::size_t i = at; i < at + length; ++i) value = value * 10 + (text[i] - '0');
        return value;
    };
    ScriptDateTime t{field(0, 4),  field(5, 2),  field(8, 2),
                     field(11, 2), field(14, 2), field(17, 2)};
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month has to be checked before it serves as an index into kDays.
    if (t.year < 1970 || t.month < 1 || t.month > 12 || t.day < 1) return std::nullopt;
    // February 2024 allows 29 days, February 2023 only 28.
    int days = kDays[t.month - 1] + (t.month == 2 && isLeapYear(t.year) ? 1 : 0);
    if (t.day > days || t.hour > 23 || t.minute > 59 || t.second > 59) return std::nullopt;
    return t;
}

// Rounds to the nearest frame, with halves going away from zero: 0.01 seconds is 0.6 and gives 1
// frame, while 0.008 is 0.48 and gives 0. The caller must keep the product within range, as
// Parser::seconds does.
std::int64_t framesForSeconds(double seconds) {
    return static_cast<std::int64_t>(std::llround(seconds * 60));
}

}  // namespace engine
