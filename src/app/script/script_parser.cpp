/*
 * Turns script text into a list of steps, one for each line that holds a command. ParseScript cuts
 * the text at newlines and numbers the lines; ParseLine splits a line into tokens, finds the
 * command by its first word in kCommands and checks the arguments in one switch. Errors travel as
 * optional LineError values, where nullopt means the line is good, and ParseScript adds the line
 * number at the end. Just the form of a line is checked here: whether an object, button or key
 * exists comes out when the step runs.
 */
#include "app/script/script_parser.h"

#include <cmath>
#include <cstdio>
#include <optional>

#include "core/text_format.h"

namespace kestra::app {

namespace {

struct CommandName {
    StepKind kind;
    const char* word;
};

// One table serves both directions: ParseLine finds a kind by its word, StepKindName a word by its
// kind. A new command needs a row here as well as a case in ParseLine's switch.
constexpr CommandName kCommands[] = {
    {StepKind::Wait, "wait"},
    {StepKind::Frames, "frames"},
    {StepKind::Start, "start"},
    {StepKind::WalkTo, "walk-to"},
    {StepKind::WalkOut, "walk-out"},
    {StepKind::Sweep, "sweep"},
    {StepKind::Press, "press"},
    {StepKind::Act, "act"},
    {StepKind::Tap, "tap"},
    {StepKind::Clock, "clock"},
    {StepKind::Pause, "pause"},
    {StepKind::Resume, "resume"},
    {StepKind::Restart, "restart"},
    {StepKind::Expect, "expect"},
    {StepKind::ExpectLog, "expect-log"},
    {StepKind::Print, "print"},
    {StepKind::Shot, "shot"},
};

// Holds the cleaned text as well as the raw position: commands read `text`, while RestOfLine cuts
// the original line by `begin` and `end` to keep the spacing between words.
struct Token {
    std::string text;  // without the quotes of a quoted token
    size_t begin = 0;  // raw offsets in the line, quotes included
    size_t end = 0;
    bool quoted = false;
};

// What went wrong on a line; the caller adds "script line N: ".
struct LineError {
    std::string why;
};

// `\r` counts as blank so that scripts with CRLF line ends parse: ParseScript cuts at `\n` and
// leaves the `\r` on the line.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

bool IsControl(char c) {
    // Where char is signed, a UTF-8 byte such as 0xC3 is negative; without the cast it would fall
    // below 0x20 and be refused.
    const auto u = static_cast<unsigned char>(c);
    return (u < 0x20 && c != '\t' && c != '\r') || u == 0x7f;
}

// Shown inside error texts; long or odd input is cut so an error line stays one short line.
std::string Shown(std::string_view text) {
    // Counted in bytes: a text of 60 is shown whole, one of 61 as its first 60 followed by `...`.
    constexpr size_t kMax = 60;
    std::string out = "\"";
    out.append(text.substr(0, kMax));
    if (text.size() > kMax) out += "...";
    out += "\"";
    return out;
}

// Splits a line into words. A `#` that begins a word starts a comment; a double-quoted word
// may hold blanks and `#`.
std::optional<LineError> Tokenize(std::string_view line, std::vector<Token>& out) {
    // Runs over the whole line before any word is cut, so a control character inside a comment is
    // an error too.
    for (char c : line) {
        if (IsControl(c)) return LineError{"control character in the line"};
    }
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsBlank(line[i]))
            ++i;
        // Tested at the start of a word, so `a#b` stays one word while `a #b` ends after `a`.
        if (i >= line.size() || line[i] == '#') break;
        Token t;
        t.begin = i;
        if (line[i] == '"') {
            // There is no escape: the next double quote closes the word. `""` gives an empty text
            // that still counts as a token.
            const size_t close = line.find('"', i + 1);
            if (close == std::string_view::npos) return LineError{"unterminated quote"};
            t.text = std::string(line.substr(i + 1, close - i - 1));
            t.quoted = true;
            i = close + 1;
            // `"a"b` is refused, and so is `"a"#note`, since `#` is not a blank.
            if (i < line.size() && !IsBlank(line[i]))
                return LineError{"a closing quote must end the word"};
        } else {
            while (i < line.size() && !IsBlank(line[i]))
                ++i;
            t.text = std::string(line.substr(t.begin, i - t.begin));
        }
        t.end = i;
        out.push_back(std::move(t));
    }
    return std::nullopt;
}

// The words from `first` on as one text: a single quoted word as it is inside its quotes,
// otherwise the line as written from the first word to the last.
std::optional<LineError> RestOfLine(std::string_view line, const std::vector<Token>& tokens,
                                    size_t first, std::string& out) {
    // `first` must be a valid index; both callers check the argument count before they call.
    if (tokens[first].quoted) {
        if (tokens.size() != first + 1) return LineError{"a quoted text must stand alone"};
        out = tokens[first].text;
        return std::nullopt;
    }
    // Inner blanks survive, trailing ones and a comment do not: `expect-log a  b # c` gives `a
    // b`. Quotes around a later word stay in the text.
    out = std::string(line.substr(tokens[first].begin, tokens.back().end - tokens[first].begin));
    return std::nullopt;
}

// Prints a bound as a plain whole number, such as 864000, where std::to_string would add six
// decimals.
std::string Limit(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", v);
    return buf;
}

// An object path: names joined by "/", none of them empty.
bool IsPath(std::string_view path) {
    // A bare name without any slash passes, which lets press take either a name or a path.
    if (path.empty() || path.front() == '/' || path.back() == '/') return false;
    return path.find("//") == std::string_view::npos;
}

std::string ActionList() {
    std::string out;
    for (const auto& row : kAllActionPlayerNames) {
        if (row.value == AllActionPlayer::None) continue;
        if (!out.empty()) out += ", ";
        out += row.name;
    }
    return out;
}

// Fills `step` from one line. `empty` comes back true for a blank or comment-only line, whose step
// the caller must drop; after an error the step may be half filled.
std::optional<LineError> ParseLine(std::string_view line, ScriptStep& step, bool& empty) {
    std::vector<Token> tokens;
    if (auto e = Tokenize(line, tokens)) return e;
    empty = tokens.empty();
    if (empty) return std::nullopt;

    const std::string& word = tokens[0].text;
    const CommandName* command = nullptr;
    // A quoted first word is not matched, so `"wait" 3` is an unknown command.
    if (!tokens[0].quoted) {
        for (const auto& c : kCommands) {
            if (word == c.word) command = &c;
        }
    }
    if (command == nullptr) return LineError{"unknown command " + Shown(word)};
    step.kind = command->kind;
    const std::string name = command->word;
    // Cannot wrap below zero, because an empty token list has already returned above.
    const size_t args = tokens.size() - 1;

    auto noArguments = [&]() -> std::optional<LineError> {
        if (args != 0) return LineError{name + " takes no arguments"};
        return std::nullopt;
    };
    auto oneArgument = [&](const char* what) -> std::optional<LineError> {
        if (args == 0) return LineError{name + " needs " + what};
        if (args > 1) return LineError{name + " takes one argument"};
        return std::nullopt;
    };

    switch (step.kind) {
        case StepKind::Start:
        case StepKind::WalkOut:
        case StepKind::Pause:
        case StepKind::Resume:
        case StepKind::Restart:
            return noArguments();

        case StepKind::Wait: {
            if (auto e = oneArgument("SECONDS")) return e;
            const auto v = ParseDouble(tokens[1].text);
            if (!v)
                return LineError{"wait: " + Shown(tokens[1].text) + " is not a number of seconds"};
            if (*v < 0 || *v > kMaxWaitSeconds)
                return LineError{"wait: seconds must be between 0 and " + Limit(kMaxWaitSeconds)};
            step.number = *v;
            return std::nullopt;
        }
        case StepKind::Frames: {
            if (auto e = oneArgument("N")) return e;
            const auto v = ParseDouble(tokens[1].text);
            // `60.0` is accepted as 60 frames, `2.5` is not.
            if (!v || std::floor(*v) != *v)
                return LineError{"frames: " + Shown(tokens[1].text) +
                                 " is not a whole number of frames"};
            if (*v < 0 || *v > kMaxFrames)
                return LineError{"frames: N must be between 0 and " + Limit(kMaxFrames)};
            step.number = *v;
            return std::nullopt;
        }
        case StepKind::WalkTo:
        case StepKind::Sweep: {
            if (auto e = oneArgument("PATH")) return e;
            if (!IsPath(tokens[1].text))
                return LineError{name + ": " + Shown(tokens[1].text) + " is not an object path"};
            step.text = tokens[1].text;
            return std::nullopt;
        }
        case StepKind::Press: {
            if (auto e = oneArgument("NAME")) return e;
            if (!IsPath(tokens[1].text))
                return LineError{"press: " + Shown(tokens[1].text) + " is not a button name"};
            step.text = tokens[1].text;
            return std::nullopt;
        }
        case StepKind::Act: {
            if (auto e = oneArgument("ACTION")) return e;
            const auto action = EnumFromName(kAllActionPlayerNames, tokens[1].text);
            if (!action || *action == AllActionPlayer::None)
                return LineError{"act: unknown action " + Shown(tokens[1].text) + " (one of " +
                                 ActionList() + ")"};
            step.action = *action;
            step.text = tokens[1].text;
            return std::nullopt;
        }
        case StepKind::Tap: {
            // Without arguments hasPoint stays false, and the runner taps the middle of the
            // screen.
            if (args == 0) return std::nullopt;
            if (args != 2) return LineError{"tap takes no arguments or X Y"};
            double xy[2];
            for (int i = 0; i < 2; ++i) {
                const std::string& t = tokens[static_cast<size_t>(i) + 1].text;
                const auto v = ParseDouble(t);
                if (!v || std::fabs(*v) > kMaxScreenCoordinate)
                    return LineError{"tap: " + Shown(t) + " is not a screen coordinate"};
                xy[i] = *v;
            }
            step.hasPoint = true;
            step.number = xy[0];
            step.y = xy[1];
            return std::nullopt;
        }
        case StepKind::Clock: {
            if (auto e = oneArgument("+SECONDS or -SECONDS")) return e;
            const std::string& t = tokens[1].text;
            if (t.empty() || (t[0] != '+' && t[0] != '-'))
                return LineError{"clock: " + Shown(t) + " needs a sign (+SECONDS or -SECONDS)"};
            // The sign is taken off first and a second one refused, so `+-5` is an error. The
            // number left carries no sign, so an upper bound is enough: `-90` is read as 90,
            // checked, and stored as -90.
            const std::string_view digits = std::string_view(t).substr(1);
            const auto v = digits.empty() || digits[0] == '+' || digits[0] == '-'
                               ? std::nullopt
                               : ParseDouble(digits);
            if (!v) return LineError{"clock: " + Shown(t) + " is not a number of seconds"};
            if (*v > kMaxClockSeconds)
                return LineError{"clock: seconds must be at most " + Limit(kMaxClockSeconds)};
            step.number = t[0] == '-' ? -*v : *v;
            return std::nullopt;
        }
        case StepKind::Expect: {
            if (args == 0) return LineError{"expect needs KEY VALUE"};
            if (args == 1) return LineError{"expect needs a VALUE after the key"};
            if (tokens[1].text.empty()) return LineError{"expect: the key is empty"};
            step.text = tokens[1].text;
            // Unlike the key, the value may be empty: `expect KEY ""` asks for an empty stored
            // string.
            return RestOfLine(line, tokens, 2, step.value);
        }
        case StepKind::ExpectLog: {
            if (args == 0) return LineError{"expect-log needs TEXT"};
            if (auto e = RestOfLine(line, tokens, 1, step.text)) return e;
            if (step.text.empty()) return LineError{"expect-log: the text is empty"};
            return std::nullopt;
        }
        case StepKind::Print: {
            if (auto e = oneArgument("KEY")) return e;
            if (tokens[1].text.empty()) return LineError{"print: the key is empty"};
            step.text = tokens[1].text;
            return std::nullopt;
        }
        case StepKind::Shot: {
            if (auto e = oneArgument("FILE.png")) return e;
            const std::string& t = tokens[1].text;
            // The length test refuses a bare `.png`. The ending must be all lower or all upper
            // case, so `.Png` fails.
            const bool png = t.size() > 4 && (t.compare(t.size() - 4, 4, ".png") == 0 ||
                                              t.compare(t.size() - 4, 4, ".PNG") == 0);
            if (!png) return LineError{"shot: " + Shown(t) + " is not a .png file"};
            step.text = t;
            return std::nullopt;
        }
    }
    // Reached by a kind that has a row in kCommands but no case above.
    return LineError{"unknown command " + Shown(word)};
}

}  // namespace

// The result points at a string literal in the table, so callers may keep it.
const char* StepKindName(StepKind kind) {
    for (const auto& c : kCommands) {
        if (c.kind == kind) return c.word;
    }
    return "?";
}

ParseResult ParseScript(std::string_view text) {
    ParseResult result;
    int lineNumber = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        ++lineNumber;
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(pos, end - pos);
        // Steps over the newline. After a last line without one, pos lies past the size and the
        // loop ends; a text that ends in a newline yields no extra line.
        pos = end + 1;

        ScriptStep step;
        step.line = lineNumber;
        bool empty = false;
        if (auto e = ParseLine(line, step, empty)) {
            // Steps from the lines before the bad one are dropped, so a script with an error has
            // nothing to run.
            result.steps.clear();
            result.error = "script line " + std::to_string(lineNumber) + ": " + e->why;
            return result;
        }
        // Blank lines give no step but have been counted, so reported numbers match the script as
        // written.
        if (!empty) result.steps.push_back(std::move(step));
    }
    return result;
}

}  // namespace kestra::app
