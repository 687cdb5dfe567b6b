// libFuzzer target: the scripted player's parser on any bytes. It either gives steps that keep
// their bounds, in line order, or one short error line "script line N: why" with no steps.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/script/script_parser.h"

namespace {

// The abort is what libFuzzer records as a crash, so a broken promise stops the run and keeps the
// input.
void Fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// A newline ends a line and does not open another: "a\nb" and "a\nb\n" both count 2, "\n" counts 1
// and an empty text 0.
int LineCount(std::string_view text) {
    int lines = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        ++lines;
        const size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) break;
        pos = end + 1;
    }
    return lines;
}

void CheckError(const std::string& error, int lines) {
    constexpr std::string_view kPrefix = "script line ";
    if (error.compare(0, kPrefix.size(), kPrefix) != 0) Fail("error without \"script line \"");
    size_t i = kPrefix.size();
    long number = 0;
    const size_t digits = i;
    // Stopping once number passes lines keeps a long run of digits from overflowing the long. With
    // 12 lines, "9999" stops at 99, which is already enough to fail the range check.
    while (i < error.size() && error[i] >= '0' && error[i] <= '9' && number <= lines) {
        number = number * 10 + (error[i] - '0');
        ++i;
    }
    // i == digits means no digit followed the prefix. For an empty text lines is 0, so no number
    // passes: an empty script must parse without an error.
    if (i == digits || number < 1 || number > lines) Fail("error names a line not in the text");
    if (error.compare(i, 2, ": ") != 0 || error.size() <= i + 2) Fail("error without a reason");
    if (error.find('\n') != std::string::npos) Fail("error spans lines");
}

void CheckStep(const kestra::app::ScriptStep& step) {
    using kestra::app::StepKind;
    // This has to come before the bounds: a NaN compares false with each limit and would slip
    // through the range checks below.
    if (!std::isfinite(step.number) || !std::isfinite(step.y)) Fail("number is not finite");
    switch (step.kind) {
        case StepKind::Wait:
            if (step.number < 0 || step.number > kestra::app::kMaxWaitSeconds)
                Fail("wait out of bounds");
            break;
        case StepKind::Frames:
            // Frames are held in a floating-point number, so 2.5 is within range and only the
            // floor test turns it away.
            if (step.number < 0 || step.number > kestra::app::kMaxFrames ||
                std::floor(step.number) != step.number)
                Fail("frames out of bounds");
            break;
        case StepKind::Clock:
            // Unlike a wait, a clock step may be negative, so the limit holds on both sides of
            // zero.
            if (std::fabs(step.number) > kestra::app::kMaxClockSeconds) Fail("clock out of bounds");
            break;
        case StepKind::Tap:
            if (std::fabs(step.number) > kestra::app::kMaxScreenCoordinate ||
                std::fabs(step.y) > kestra::app::kMaxScreenCoordinate)
                Fail("tap out of bounds");
            break;
        case StepKind::WalkTo:
        case StepKind::Sweep:
        case StepKind::Press:
        case StepKind::Print:
        case StepKind::ExpectLog:
        case StepKind::Shot:
        case StepKind::Expect:
            if (step.text.empty()) Fail("step without its text");
            break;
        case StepKind::Act:
            if (step.action == kestra::AllActionPlayer::None) Fail("act without an action");
            break;
        default:
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const kestra::app::ParseResult result = kestra::app::ParseScript(text);
    const int lines = LineCount(text);
    if (!result.ok()) {
        CheckError(result.error, lines);
        if (!result.steps.empty()) Fail("steps kept beside an error");
        return 0;
    }
    int last = 0;
    for (const kestra::app::ScriptStep& step : result.steps) {
        // Starting from 0 makes the first step's line at least 1. Equal numbers fail too, so one
        // line gives at most one step, while gaps are fine.
        if (step.line <= last || step.line > lines) Fail("step lines out of order");
        last = step.line;
        CheckStep(step);
    }
    return 0;
}
