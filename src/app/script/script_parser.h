// The scripted player's language: turns a script's text into steps, or names the bad line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/messages.h"

namespace kestra::app {

enum class StepKind {
    Wait = 0,
    Frames = 1,
    Start = 2,
    WalkTo = 3,
    WalkOut = 4,
    Sweep = 5,
    Press = 6,
    Act = 7,
    Tap = 8,
    Clock = 9,
    Pause = 10,
    Resume = 11,
    Restart = 12,
    Expect = 13,
    ExpectLog = 14,
    Print = 15,
    Shot = 16,
};

// The command word of a step as scripts write it ("walk-to").
const char* StepKindName(StepKind kind);

struct ScriptStep {
    StepKind kind = StepKind::Wait;
    int line = 0;  // 1-based line of the script
    // wait: seconds; frames: the count; clock: signed seconds; tap: x (with hasPoint).
    double number = 0.0;
    double y = 0.0;  // tap: y (with hasPoint)
    bool hasPoint = false;
    // walk-to/sweep: path; press: button name or path; expect/print: key; expect-log: text;
    // shot: file.
    std::string text;
    std::string value;  // expect: the value as written
    AllActionPlayer action = AllActionPlayer::None;
};

// Bounds that keep a hostile script from asking for endless work.
inline constexpr double kMaxWaitSeconds = 864000.0;       // ten days of game time
inline constexpr double kMaxFrames = 50000000.0;          // ten days of 60 fps frames
inline constexpr double kMaxClockSeconds = 3153600000.0;  // a hundred years
inline constexpr double kMaxScreenCoordinate = 100000.0;  // pixels either way

struct ParseResult {
    std::vector<ScriptStep> steps;
    // Empty when the script is good; else "script line N: why".
    std::string error;
    bool ok() const { return error.empty(); }
};

// Parses the whole script; stops at the first bad line. Never throws.
ParseResult ParseScript(std::string_view text);

}  // namespace kestra::app
